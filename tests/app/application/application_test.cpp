#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/application/tamsorix_app.h"
#include "app/capture/adapter_list.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_status_bar.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/watch/watch_view.h"
#include "app/widgets/qt_conversions.h"
#include "engine/capture/filter/filter_files.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/qt/modal_script.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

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

TEST(Application, RefusesToLoadAndImportFromTheSameCommandLine) {
    ScriptedPrompts prompts;
    TempFolder folder;
    const QString a = PathToQString(folder / "a.tsq");
    const QString x = PathToQString(WriteSipCapture(folder / "x.cap"));
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-multiload", a, "-multiimport", x}));
    app.InitInstance();
    Settle();
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Warning!!!  You can not multi-Load and multi-Import\n"
                                                 "from the command line at the same time.  Since both\n"
                                                 "have been selected, neither will occur."));
    EXPECT_EQ(app.MainFrame()->Document().GetActivity(), Activity::Idle);
    EXPECT_EQ(app.MainFrame()->Document().GetTitle(), "Capture");
}

TEST(Application, ARemoteRequestImportsAForeignFileAndIsRefusedWhileBusy) {
    ScriptedPrompts prompts;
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

    EXPECT_TRUE(prompts.TakeTexts().empty());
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
