#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <csignal>
#include <cstdlib>

#include "app/application/automation.h"
#include "app/application/tamsorix_app.h"
#include "app/capture/adapter_list.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_status_bar.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/watch/watch_view.h"
#include "app/widgets/qt_conversions.h"
#include "engine/base/file_utilities.h"
#include "engine/capture/filter/filter_files.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/qt/modal_script.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

std::filesystem::path WriteSipCapture(const std::filesystem::path& path) {
    const SipDialog dialog;
    WritePcap(path, {UdpFrame(Host("10.0.0.1", 5060), Host("10.0.0.2", 5060), dialog.Request("OPTIONS"))});
    return path;
}

// Lets the queued start-up work and the first ticks of the pump run.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Chooses the loopback adapter beforehand, so that no adapter dialog waits for the user at start-up.
void RememberLoopback() {
    const std::vector<AdapterEntry> entries = BuildAdapterList(ListNetworkAdapters(), 0);
    for (std::size_t row = 0; row < entries.size() && row < 32; ++row) {
        if (entries[row].systemName == "lo") {
            SaveAdapterSelection(std::uint32_t{1} << row);
            return;
        }
    }
    FAIL() << "libpcap lists no loopback adapter";
}

// Without capture rights opening the adapter says so; such a notice is not what these tests look at.
std::vector<std::string> TextsBesideAdapterErrors(ScriptedPrompts& prompts) {
    std::vector<std::string> texts = prompts.TakeTexts();
    std::erase_if(texts, [](const std::string& text) { return text.starts_with("Error Opening Adapter"); });
    return texts;
}

// The loopback source is open, or the user was told why it could not be.
void ExpectLoopbackOpenedOrExplained(ScriptedPrompts& prompts) {
    const bool opened = CFrameDatabase::Instance().FindSource("lo") != nullptr;
    bool explained = false;
    for (const std::string& text : prompts.TakeTexts()) {
        explained |= text.starts_with("Error Opening Adapter - System Device Name: 'lo'");
    }
    EXPECT_TRUE(opened || explained);
}

TEST(Application, RefusesToLoadAndImportFromTheSameCommandLine) {
    ScriptedPrompts prompts;
    RememberLoopback();
    TempFolder folder;
    const QString a = PathToQString(folder / "a.tsq");
    const QString x = PathToQString(WriteSipCapture(folder / "x.cap"));
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-multiload", a, "-multiimport", x}));
    app.InitInstance();
    Settle();
    EXPECT_THAT(TextsBesideAdapterErrors(prompts),
                ElementsAre("Warning!!!  You can not multi-Load and multi-Import\n"
                            "from the command line at the same time.  Since both\n"
                            "have been selected, neither will occur."));
    EXPECT_EQ(app.MainFrame()->Document().GetActivity(), Activity::Idle);
    EXPECT_EQ(app.MainFrame()->Document().GetTitle(), "Capture");
}

TEST(Application, ARemoteRequestImportsAForeignFileAndIsRefusedWhileBusy) {
    ScriptedPrompts prompts;
    RememberLoopback();
    TempFolder folder;
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    const CTamsorUxDoc& document = app.MainFrame()->Document();

    const QString x = PathToQString(WriteSipCapture(folder / "x.cap"));
    app.OnRemoteCommand({RemoteRequest::Kind::OpenFile, "  " + x + " "});
    Settle();
    EXPECT_EQ(document.GetStatusText(), "Importing Capture...");
    EXPECT_EQ(document.GetTitle(), "x");

    const QString y = PathToQString(WriteSipCapture(folder / "y.cap"));
    app.OnRemoteCommand({RemoteRequest::Kind::OpenFile, y});
    Settle();
    EXPECT_EQ(document.GetTitle(), "x");
    EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage(), "Busy; not opened: " + y);

    EXPECT_TRUE(TextsBesideAdapterErrors(prompts).empty());
}

TEST(Application, ACaptureOnlyStartOpensOnlyThatWindowAndReadsNoFiles) {
    ScriptedPrompts prompts;
    // A remembered adapter choice, so that no adapter dialog waits for the user.
    SaveAdapterSelection(1);
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-offline", "-multiload", "/tmp/none.tsq"}));
    app.InitInstance();
    Settle();
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::CaptureToFiles);
    for (const std::string& text : prompts.TakeTexts()) {
        EXPECT_EQ(text.find("none.tsq"), std::string::npos) << "the missing file is not even looked for";
    }
}

TEST(Application, SwitchesToTheCaptureOnlyWindowAndStopsNothingWhileIdle) {
    ScriptedPrompts prompts;
    SaveAdapterSelection(1);
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    QAction* captureOnly = app.MainFrame()->Commands().Action(CommandId::CaptureOnlyMode);
    ASSERT_TRUE(captureOnly->isEnabled());
    captureOnly->trigger();
    Settle();
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::CaptureToFiles);
    EXPECT_EQ(app.MainFrame()->Document().GetActivity(), Activity::Idle);
    CFrameDatabase::Instance().CloseSources();
}

TEST(Application, AnAnalysisStartOpensTheSavedAdaptersAndSetAdapterOpensThemAgainWhateverTheAnswer) {
    ScriptedPrompts prompts;
    RememberLoopback();
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    ExpectLoopbackOpenedOrExplained(prompts);
    EXPECT_EQ(app.MainFrame()->Commands().Action(CommandId::StartCapture)->isEnabled(),
              !CFrameDatabase::Instance().GetSources().empty());

    // Cancelling the dialog still opens the saved choice, here after the sources were lost.
    CFrameDatabase::Instance().CloseSources();
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    app.MainFrame()->Commands().Action(CommandId::SetAdapter)->trigger();
    Settle();
    ExpectLoopbackOpenedOrExplained(prompts);
    CFrameDatabase::Instance().CloseSources();
}

TEST(Application, ACommandLineFileWaitsForTheAdapterChoice) {
    ScriptedPrompts prompts;
    SaveAdapterSelection(0);
    TempFolder folder;
    const QString x = PathToQString(WriteSipCapture(folder / "x.cap"));
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({x}));
    std::optional<QString> titleWhileChoosing;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            titleWhileChoosing = app.MainFrame()->Document().GetTitle();
            dialog->reject();
        }
    });
    answer.start(10);
    app.InitInstance();
    for (int i = 0; i < 100 && !titleWhileChoosing; ++i) {
        QTest::qWait(10);
    }
    Settle();
    EXPECT_EQ(titleWhileChoosing, "Capture");
    EXPECT_EQ(app.MainFrame()->Document().GetTitle(), "x");
    EXPECT_THAT(prompts.TakeTexts(),
                ElementsAre("No Adapters selected. To capture data a device must be selected."));
}

TEST(Application, AnAutomationStartAsksForNoAdapter) {
    ScriptedPrompts prompts;
    SaveAdapterSelection(0);
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-automation"}));
    app.InitInstance();
    Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(CFrameDatabase::Instance().GetSources().empty());
    EXPECT_TRUE(prompts.TakeTexts().empty());
}

// Started for automation with an adapter remembered, the program opens it without a dialog, so that a
// capture started over the bus captures what is sent on it.
TEST(Application, AnAutomationStartOpensTheRememberedAdapterSoThatAStartedCaptureCaptures) {
    ScriptedPrompts prompts;
    RememberLoopback();
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-automation"}));
    app.InitInstance();
    Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_NE(CFrameDatabase::Instance().FindSource("lo"), nullptr) << "capturing on lo needs capture rights";
    auto* automation = app.MainFrame()->Document().findChild<CDocumentAutomation*>();
    ASSERT_NE(automation, nullptr);
    ASSERT_TRUE(automation->StartCapture());

    QUdpSocket socket;
    const QByteArray datagram("automation check");
    for (int i = 0; i < 200 && CFrameDatabase::Instance().GetStore().GetCount() == 0; ++i) {
        socket.writeDatagram(datagram, QHostAddress::LocalHost, 39000);
        QTest::qWait(10);
    }
    EXPECT_GT(CFrameDatabase::Instance().GetStore().GetCount(), 0U);
    EXPECT_TRUE(automation->StopCapture());
    EXPECT_TRUE(prompts.TakeTexts().empty());
    CFrameDatabase::Instance().CloseSources();
}

// What passes on the remembered adapter while the program waits for the bus is no part of the capture
// that the bus then starts.
TEST(Application, AnAutomationStartCapturesNothingThatWasSentBeforeIt) {
    ScriptedPrompts prompts;
    RememberLoopback();
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-automation"}));
    app.InitInstance();
    Settle();
    ASSERT_NE(CFrameDatabase::Instance().FindSource("lo"), nullptr) << "capturing on lo needs capture rights";
    auto* automation = app.MainFrame()->Document().findChild<CDocumentAutomation*>();
    ASSERT_NE(automation, nullptr);
    // Bound, so that no other program's datagrams share the port and none is answered as unreachable.
    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    const std::uint16_t port = receiver.localPort();
    QUdpSocket sender;
    const auto send = [&](const char* phase, int count) {
        for (int n = 0; n < count; ++n) {
            sender.writeDatagram(QByteArray(phase) + ' ' + QByteArray::number(n), QHostAddress::LocalHost,
                                 port);
        }
    };
    // The frames to the port, by their text; loopback carries other programs' traffic too.
    const auto captured = [port] {
        std::vector<std::string> texts;
        const CLayerStore& store = CFrameDatabase::Instance().GetStore();
        for (std::uint32_t i = 0; i < store.GetCount(); ++i) {
            const auto data = store.GetAt(i)->GetFrame().GetData();
            // Ethernet, an IPv4 header without options, UDP.
            if (data.size() > 42 && (data[36] << 8 | data[37]) == port) {
                texts.emplace_back(data.begin() + 42, data.end());
            }
        }
        return texts;
    };

    send("before", 300);
    QTest::qWait(200);
    ASSERT_TRUE(automation->StartCapture());
    QTest::qWait(50);
    send("after", 100);
    for (int i = 0; i < 300 && captured().size() < 100; ++i) {
        QTest::qWait(10);
    }
    QTest::qWait(100);
    EXPECT_TRUE(automation->StopCapture());
    const std::vector<std::string> texts = captured();
    ASSERT_EQ(texts.size(), 100u);
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(texts[n], "after " + std::to_string(n));
    }
    EXPECT_TRUE(prompts.TakeTexts().empty());
    CFrameDatabase::Instance().CloseSources();
}

// The end of a session must not wait for an answer that nobody may be there to give: the program ends
// whatever window it shows, and a changed capture does not hold it up with the save question.
TEST(Application, TheEndOfTheSessionEndsEveryKindOfStartWithoutAQuestion) {
    const std::pair<const char*, QStringList> starts[] = {
        {"analysis", {}}, {"automation", {"-automation"}}, {"capture only", {"-offline"}}};
    for (const auto& [name, arguments] : starts) {
        SCOPED_TRACE(name);
        ScriptedPrompts prompts;
        RememberLoopback();
        CTamsorixApp app(CTamsorixCommandLineInfo::Parse(arguments));
        app.InitInstance();
        Settle();
        prompts.TakeTexts();
        if (app.MainFrame()) {
            app.MainFrame()->Document().SetModifiedFlag(true);
        }
        int finished = 0;
        QObject::connect(&app, &CTamsorixApp::Finished, [&finished] { ++finished; });
        testing::internal::CaptureStderr();
        app.OnTerminationRequested();
        Settle();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(prompts.messages.empty());
        if (app.MainFrame()) {
            EXPECT_FALSE(app.MainFrame()->isVisible());
        }
        CFrameDatabase::Instance().CloseSources();
    }
}

// Switched to the capture-only window, the analysis window is hidden but still holds its frames: the end
// of the session closes it all the same, says what was not saved and stops the run that writes files.
TEST(Application, TheEndOfTheSessionClosesTheAnalysisWindowHiddenBehindTheCaptureOnlyWindow) {
    ScriptedPrompts prompts;
    RememberLoopback();
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    prompts.TakeTexts();
    app.MainFrame()->Document().SetModifiedFlag(true);
    app.MainFrame()->Commands().Action(CommandId::CaptureOnlyMode)->trigger();
    Settle();
    ASSERT_FALSE(app.MainFrame()->isVisible());
    int finished = 0;
    int closed = 0;
    QObject::connect(&app, &CTamsorixApp::Finished, [&finished] { ++finished; });
    QObject::connect(app.MainFrame(), &CMainFrame::Closed, [&closed] { ++closed; });
    testing::internal::CaptureStderr();
    app.OnTerminationRequested();
    Settle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_THAT(said, testing::HasSubstr("the session ended; the changes to Capture were not saved."));
    CFrameDatabase::Instance().CloseSources();
}

// A Save As over an old capture, killed half way, leaves after the next start only the old file.
TEST(Application, TheStartAfterAKilledSaveLeavesOnlyTheOldFile) {
    TempFolder folder;
    WriteFile(folder / "calls.pcap", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        const CDraftFile draft(folder / "calls.pcap");
        WriteFile(draft.GetPath(), std::string(1 << 20, 'n'));
        ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 2);

    ScriptedPrompts prompts;
    RememberLoopback();
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-automation"}));
    app.InitInstance();
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(names, ElementsAre("calls.pcap"));
    EXPECT_EQ(ReadFile(folder / "calls.pcap"), "old");
    CFrameDatabase::Instance().CloseSources();
}

// A settings folder that takes no files is named once at start, with the reason, before the adapter
// question that would otherwise come back at every start without a word. A file where the folder should
// be refuses even the super-user; a read-only folder refuses everyone else.
TEST(Application, ASettingsFolderThatTakesNoChangesIsNamedOnceAtStart) {
    TempFolder root;
    WriteFile(root / "file", "");
    fs::create_directory(root / "read-only");
    fs::permissions(root / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path trial = CreateUniqueFile(".probe", ".tmp", root / "read-only");
    const bool readOnlyRefuses = trial.empty();
    const struct {
        fs::path configHome;
        bool provoked;
    } cases[] = {
        {root / "file" / "config", true},
        {root / "read-only", readOnlyRefuses},
    };
    const std::string kept = std::getenv("XDG_CONFIG_HOME");
    for (const auto& [configHome, provoked] : cases) {
        if (!provoked) {
            continue;
        }
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ScriptedPrompts prompts;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        answer.start(10);
        {
            CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
            app.InitInstance();
            for (int i = 0; i < 50; ++i) {
                QTest::qWait(10);
            }
        }
        const std::vector<std::string> texts = prompts.TakeTexts();
        const std::string folder = (configHome / "Vantrel").string();
        EXPECT_EQ(std::ranges::count_if(texts,
                                        [&](const std::string& text) {
                                            return text.starts_with("Settings cannot be kept") &&
                                                   text.find(folder + ": ") != std::string::npos;
                                        }),
                  1)
            << configHome;
    }
    ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    fs::permissions(root / "read-only", fs::perms::owner_all);
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

int CountSubmenus(QMenu* menu) {
    return static_cast<int>(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size());
}

// Typed in the about box, the hidden sequence opens "Hidden Options"; showing Corvomux there adds its
// submenu to Add Watch.
TEST(Application, TheHiddenSequenceOpensTheHiddenOptionsWhichShowCorvomux) {
    ScriptedPrompts prompts;
    RememberLoopback();
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    CWatchView& watch = app.MainFrame()->Watch();
    // Twelve built-in protocols, and one for each extension protocol.
    const int extensions = CProtocolExtensionManager::Instance().GetProtocolCount();
    EXPECT_EQ(CountSubmenus(watch.GetAddWatchMenu()), 12 + extensions);

    std::vector<bool> shown;
    QString bufferLength;
    const ModalScript hidden("Hidden Options", [&](QDialog& dialog) {
        for (const char* name : {"ShowOnlyCallLegs", "ShowCorvomux", "ShowCPUMeter"}) {
            auto* box = qobject_cast<QCheckBox*>(FindNamed(dialog, name));
            ASSERT_NE(box, nullptr) << name;
            shown.push_back(box->isChecked());
        }
        bufferLength = dialog.findChild<QLineEdit*>("OfflineBufferLen")->text();
        qobject_cast<QCheckBox*>(FindNamed(dialog, "ShowCorvomux"))->click();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const ModalScript about("About Tamsor", [&](QDialog& dialog) {
        for (const char character : std::string_view("tamsorhiddenpanel")) {
            QTest::keyClick(dialog.windowHandle(), character);
        }
        for (int wait = 0; wait < 200 && !hidden.Ran(); ++wait) {
            QTest::qWait(10);
        }
        dialog.accept();
    });
    app.MainFrame()->Commands().Action(CommandId::About)->trigger();
    ASSERT_TRUE(about.Ran());
    ASSERT_TRUE(hidden.Ran());
    EXPECT_THAT(shown, ElementsAre(true, false, false));
    EXPECT_EQ(bufferLength, "1000");
    EXPECT_EQ(CountSubmenus(watch.GetAddWatchMenu()), 13 + extensions);

    thePreferences().hiddenOptions.showCorvomux = false;
    thePreferences().hiddenOptions.Save();
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

TEST(Application, ADisplayFilterFileOnTheCommandLineIsInForceFromTheStart) {
    ScriptedPrompts prompts;
    RememberLoopback();
    TempFolder folder;
    const std::filesystem::path file = folder / "nothing.dft";
    CFrameFilter filter;
    filter.SetEnabled(true);
    ASSERT_TRUE(WriteDisplayFilterFile(file, filter));
    const CFilterRecentList recentBefore("DFilterMRU");
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-dfilter", PathToQString(file)}));
    app.InitInstance();
    Settle();
    const DisplayFilterSet& set = app.MainFrame()->Document().GetDisplayFilter();
    EXPECT_EQ(set.path, PathToQString(file));
    EXPECT_TRUE(set.filter.IsEnabled());
    EXPECT_EQ(app.MainFrame()->StatusBar().PaneText(SettingPane::DisplayFilter).trimmed(),
              "Nothing Selected!");
    EXPECT_TRUE(prompts.TakeTexts().empty());
    // Leaves the stored recent files as they were for the tests that follow.
    app.MainFrame()->Document().GetRecentDisplayFilters() = recentBefore;
}

}  // namespace
}  // namespace tamsor::test
