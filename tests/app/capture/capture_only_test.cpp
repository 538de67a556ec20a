#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <thread>

#include "app/capture/capture_only_dlg.h"
#include "app/capture/capture_only_mode.h"
#include "app/capture/offline_properties.h"
#include "engine/capture/files/capture_file.h"
#include "engine/capture/frame_database.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/qt/help_check.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kBadBpf[] = "Incorrect Syntax in BPF/Libpcap compatible filter code.";

template <typename T>
T* Find(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(name);
    EXPECT_TRUE(widget) << name;
    return widget;
}

bool CompilesUnlessBad(const std::string& bpf) {
    return bpf.find("bad") == std::string::npos;
}

class SettingsSheet : public testing::Test {
protected:
    SettingsSheet() { settings.folder = folder.Path(); }

    test::ScriptedPrompts prompts;
    test::TempFolder folder;
    COfflineCaptureSettings settings;
};

TEST_F(SettingsSheet, EnablesOnlyTheEditOfTheChosenKind) {
    settings.stopKind = StopKind::None;
    COfflineProperties sheet(settings, nullptr, CompilesUnlessBad);
    for (const char* name : {"stopFileCount", "stopFrameCount", "stopMinuteCount"}) {
        EXPECT_FALSE(Find<QLineEdit>(sheet, name)->isEnabled()) << name;
    }
    EXPECT_EQ(sheet.StopConditions().GetValues().second, 0xFFFFFFFFu);

    settings.fileLimitKind = FileLimitKind::Frames;
    settings.fileLimit = 25;
    sheet.Load();
    Find<QRadioButton>(sheet, "byMinutes")->click();
    EXPECT_FALSE(Find<QLineEdit>(sheet, "framesPerFile")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(sheet, "minutesPerFile")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(sheet, "framesPerFile")->text(), "25");
}

TEST_F(SettingsSheet, ABadFilterIsReportedWhenTheSheetIsFilledAndRefusedOnStore) {
    settings.captureFilter.SetBpfText("bad filter");
    COfflineProperties sheet(settings, nullptr, CompilesUnlessBad);
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre(kBadBpf));
    EXPECT_FALSE(sheet.ValidateAndStore());
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre(kBadBpf));
    EXPECT_EQ(sheet.currentWidget(), &sheet.Filters());

    sheet.SetInactive(true);
    sheet.Filters().SetText("bad again");
    EXPECT_THAT(prompts.TakeTexts(), IsEmpty());
}

TEST_F(SettingsSheet, StoresOnlyWhatEveryPageAccepts) {
    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const bool lockedIsWritable = ::access((folder / "locked").c_str(), W_OK) == 0;  // root may write anyway
    struct Case {
        const char* field;
        QString text;
        const char* page;
    };
    const Case cases[] = {
        {"prefix", "", "fileParameters"},
        {"prefix", "up/down", "fileParameters"},
        {"folder", "", "fileParameters"},
        {"framesPerFile", "ten", "fileParameters"},
        {"stopFrameCount", "-1", "stopConditions"},
        {"folder", QString::fromStdString((folder / "locked").string()), "fileParameters"},
    };
    for (const Case& c : cases) {
        if (c.text.contains("locked") && lockedIsWritable) {
            continue;
        }
        SCOPED_TRACE(c.field);
        COfflineProperties sheet(settings, nullptr, CompilesUnlessBad);
        Find<QLineEdit>(sheet, c.field)->setText(c.text);
        sheet.setCurrentIndex(2);
        EXPECT_FALSE(sheet.ValidateAndStore());
        EXPECT_EQ(sheet.currentWidget()->objectName(), c.page);
        EXPECT_EQ(prompts.TakeTexts().size(), 1u);
        EXPECT_EQ(settings.folder, folder.Path());
    }

    COfflineProperties sheet(settings, nullptr, CompilesUnlessBad);
    Find<QLineEdit>(sheet, "folder")->setText(QString::fromStdString((folder / "new" / "series").string()));
    Find<QLineEdit>(sheet, "prefix")->setText("Run");
    Find<QRadioButton>(sheet, "stopFrames")->click();
    Find<QLineEdit>(sheet, "stopFrameCount")->setText("77");
    sheet.Filters().SetText("udp port 5060");
    ASSERT_TRUE(sheet.ValidateAndStore());
    EXPECT_EQ(settings.folder, folder / "new" / "series");
    EXPECT_TRUE(fs::is_directory(settings.folder));
    EXPECT_EQ(settings.filePrefix, "Run");
    EXPECT_EQ(settings.stopKind, StopKind::Frames);
    EXPECT_EQ(settings.stopValue, 77u);
    EXPECT_EQ(settings.captureFilter.GetBpfText(), "udp port 5060");
}

// Frames given to the database's queue as an adapter would.
void Feed(int count) {
    FrameBatch batch;
    for (int i = 0; i < count; ++i) {
        batch.push_back(std::make_unique<CEthFrame>(
            test::UdpFrame(test::Host("10.0.0.1", 5060), test::Host("10.0.0.2", 5060), std::string(30, 'x')),
            FrameTime{1, static_cast<std::uint32_t>(i)}));
    }
    CFrameDatabase::Instance().GetQueue().InsertBatch(batch);
}

int LoadedFrames(const fs::path& path) {
    CNativeCaptureFile file;
    int count = file.OpenForReading(path) == FileErrorCode::None ? 0 : -1;
    while (count >= 0 && file.ReadNextFrame()) {
        ++count;
    }
    return file.GetErrorText().empty() ? count : -1;
}

class CaptureOnlyWindow : public testing::Test {
protected:
    CaptureOnlyOptions Options(bool offline) {
        CaptureOnlyOptions options;
        options.offline = offline;
        options.folder = QString::fromStdString(folder.Path().string());
        options.fileLimit = CaptureOnlyOptions::Limit{1, 10};
        options.stop = CaptureOnlyOptions::Limit{1, 3};
        return options;
    }

    test::ScriptedPrompts prompts;
    test::RecordingHost host;
    test::TempFolder folder;
};

TEST_F(CaptureOnlyWindow, WritesTheSeriesTheCommandLineAskedForAndStops) {
    CCaptureOnlyMode mode(Options(false), 5);
    QSignalSpy left(&mode, &CCaptureOnlyMode::ModeLeft);
    mode.Enter();
    CCaptureOnlyDlg& window = mode.Window();
    EXPECT_EQ(window.windowTitle(), "Tamsor - Capture Only");
    EXPECT_EQ(Find<QPushButton>(window, "exit")->text(), "Done");
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::CaptureToFiles);

    Find<QPushButton>(window, "start")->click();
    ASSERT_TRUE(window.IsCapturing());
    EXPECT_FALSE(Find<QPushButton>(window, "start")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(window, "folder")->isEnabled());
    Feed(45);
    for (int i = 0; i < 600 && host.Take().empty(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    mode.OnWriterStopRequest();
    EXPECT_FALSE(window.IsCapturing());
    EXPECT_TRUE(Find<QPushButton>(window, "start")->isEnabled());

    std::vector<int> files;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        files.push_back(LoadedFrames(entry.path()));
    }
    EXPECT_THAT(files, ElementsAre(10, 10, 10));
    auto* metrics = Find<QTreeWidget>(window, "metrics");
    EXPECT_EQ(metrics->topLevelItem(3)->text(0), "Number of Files");
    EXPECT_EQ(metrics->topLevelItem(3)->text(1), "3");

    Find<QPushButton>(window, "exit")->click();
    ASSERT_EQ(left.count(), 1);
    const QString first = left.at(0).at(0).toString();
    EXPECT_TRUE(fs::exists(first.toStdString()));
    EXPECT_EQ(window.windowTitle(), "Hidden - Tamsor - Capture Only");
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::Analysis);
}

// A live source that has lost as many frames as the test says, and counts afresh from its start.
class LosingSource : public CFrameSource {
public:
    LosingSource() : CFrameSource(CFrameDatabase::Instance().GetQueue(), "losing") {}
    bool Start() override {
        lost = 0;
        return true;
    }
    void Stop() override {}
    std::uint64_t GetLostFrames() const override { return lost; }

    std::uint64_t lost = 0;
};

// Like the window's other counters, the frames lost are those of the series it started.
TEST_F(CaptureOnlyWindow, CountsTheFramesLostFromItsOwnStartOn) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.AddSource(std::make_unique<LosingSource>());
    auto& source = static_cast<LosingSource&>(*database.GetSources().back());
    source.lost = 500;  // by a capture in the normal window
    CCaptureOnlyMode mode(Options(false), 5);
    mode.Enter();
    CCaptureOnlyDlg& window = mode.Window();
    const QTreeWidgetItem* lost = Find<QTreeWidget>(window, "metrics")->topLevelItem(8);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->text(0), "Number of Frames Lost");
    EXPECT_EQ(lost->text(1), "0");
    Find<QPushButton>(window, "start")->click();
    ASSERT_TRUE(window.IsCapturing());
    source.lost = 7;
    Find<QPushButton>(window, "stop")->click();
    EXPECT_EQ(lost->text(1), "7") << "and they stay shown after the stop";
    Find<QPushButton>(window, "exit")->click();
    database.CloseSources();
}

TEST_F(CaptureOnlyWindow, RefusesToStartWithoutAFolderToWriteTo) {
    CCaptureOnlyMode mode(Options(true), 5);
    QSignalSpy exit(&mode, &CCaptureOnlyMode::ExitRequested);
    mode.Enter();
    CCaptureOnlyDlg& window = mode.Window();
    Find<QLineEdit>(window, "prefix")->clear();
    mode.OnRemoteButton(PushButton::Start);
    EXPECT_FALSE(window.IsCapturing());
    EXPECT_EQ(prompts.TakeTexts().size(), 1u);
    EXPECT_EQ(window.Sheet().currentWidget(), &window.Sheet().FileParameters());

    mode.OnRemoteButton(PushButton::Exit);
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(CaptureOnlyWindow, AppliesTheDiskSpaceLimitInTheChosenUnit) {
    CaptureOnlyOptions options = Options(false);
    options.fileLimit = CaptureOnlyOptions::Limit{0, 100000000};
    CCaptureOnlyMode mode(options, 5);
    CCaptureOnlyDlg window(mode.Settings(), false, nullptr, [](const fs::path&) { return 10ull << 30; });
    EXPECT_EQ(Find<QLineEdit>(window, "available")->text(), "10.00");
    EXPECT_EQ(Find<QLineEdit>(window, "maximumDiskSpace")->text(), "9.00");

    Find<QRadioButton>(window, "unitMB")->click();
    EXPECT_EQ(Find<QLineEdit>(window, "maximumDiskSpace")->text(), "9216.00");
    EXPECT_EQ(Find<QLineEdit>(window, "available")->text(), "10240.00");

    Find<QRadioButton>(window, "unitBytes")->click();
    Find<QLineEdit>(window, "maximumDiskSpace")->setText("150000000");
    Find<QPushButton>(window, "apply")->click();
    EXPECT_THAT(
        prompts.TakeTexts(),
        ElementsAre(
            "Maximum disk space to use must be greater than or equal to twice the maximum file size."));
    Find<QLineEdit>(window, "maximumDiskSpace")->setText("300000000");
    Find<QPushButton>(window, "apply")->click();
    EXPECT_THAT(prompts.TakeTexts(), IsEmpty());
    EXPECT_EQ(mode.Settings().minimumFreeBytes, static_cast<double>((10ull << 30) - 300000000));
}

TEST_F(CaptureOnlyWindow, AMinimisedStartWithoutANotificationAreaStaysWithinReach) {
    CaptureOnlyOptions options = Options(true);
    options.minimized = true;
    CCaptureOnlyMode mode(options, 5);
    mode.Enter(true);
    CCaptureOnlyDlg& window = mode.Window();
    if (window.HasTrayIcon()) {
        EXPECT_FALSE(window.isVisible());
    } else {
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isMinimized());
    }
}

TEST_F(CaptureOnlyWindow, TheTrayMenuHidesRestoresAndEndsTheProgram) {
    CCaptureOnlyMode mode(Options(true), 5);
    QSignalSpy exit(&mode, &CCaptureOnlyMode::ExitRequested);
    mode.Enter(true);
    CCaptureOnlyDlg& window = mode.Window();
    auto* menu = Find<QMenu>(window, "trayMenu");
    ASSERT_TRUE(menu);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    QAction* restore = actions[0];
    QAction* minimize = actions[1];
    QAction* close = actions[3];
    EXPECT_EQ(menu->defaultAction(), close);

    const auto enabledOnShow = [&] {
        emit menu->aboutToShow();
        return std::pair(restore->isEnabled(), minimize->isEnabled());
    };
    EXPECT_EQ(enabledOnShow(), std::pair(false, true));
    minimize->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(enabledOnShow(), std::pair(true, false));
    restore->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(exit.count(), 0);
    close->trigger();
    EXPECT_EQ(exit.count(), 1);
}

TEST_F(CaptureOnlyWindow, StartMeasuresTheDiskOfTheFolderItWritesTo) {
    constexpr std::uint64_t kGigabyte = 1ull << 30;
    const fs::path other = folder / "other";
    fs::create_directory(other);
    CCaptureOnlyMode mode(Options(false), 5);
    CCaptureOnlyDlg window(mode.Settings(), false, nullptr,
                           [&](const fs::path& path) { return (path == other ? 8 : 10) * kGigabyte; });
    Find<QLineEdit>(window, "maximumDiskSpace")->setText("5.00");
    Find<QPushButton>(window, "apply")->click();
    prompts.TakeTexts();
    EXPECT_EQ(mode.Settings().minimumFreeBytes, static_cast<double>(5 * kGigabyte));

    Find<QLineEdit>(window, "folder")->setText(QString::fromStdString(other.string()));
    Find<QPushButton>(window, "start")->click();
    ASSERT_TRUE(window.IsCapturing());
    EXPECT_EQ(Find<QLineEdit>(window, "available")->text(), "8.00");
    EXPECT_EQ(mode.Settings().minimumFreeBytes, static_cast<double>(3 * kGigabyte));
    Find<QPushButton>(window, "stop")->click();
    EXPECT_FALSE(window.IsCapturing());
}

TEST_F(CaptureOnlyWindow, HelpOpensItsOwnPage) {
    CCaptureOnlyMode mode(Options(false), 5);
    mode.Enter();
    test::ExpectOwnHelpPage(mode.Window(), prompts, "Capture-only Mode");
    mode.Window().Deactivate();
}

}  // namespace
}  // namespace tamsor
