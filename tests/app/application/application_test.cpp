#include <gmock/gmock.h>

#include <QApplication>
#include <QStatusBar>

#include "app/application/tamsorix_app.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/widgets/qt_conversions.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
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

TEST(Application, ButtonsOfTheCaptureOnlyWindowArePressedOnlyInItsMode) {
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    std::vector<PushButton> pressed;
    QObject::connect(&app, &CTamsorixApp::CaptureOnlyButtonPressed,
                     [&](PushButton button) { pressed.push_back(button); });
    const RemoteRequest exit{RemoteRequest::Kind::PushButton, " {1cdb5412-b57e-43b7-b83f-18c0c97e6828} "};
    app.OnRemoteCommand(exit);
    EXPECT_TRUE(pressed.empty());

    CFrameDatabase::Instance().SetCaptureMode(CaptureMode::CaptureToFiles);
    app.OnRemoteCommand(exit);
    app.OnRemoteCommand({RemoteRequest::Kind::PushButton, "{E5948EC2-3910-4286-B254-45283C73085C}"});
    app.OnRemoteCommand({RemoteRequest::Kind::PushButton, "pause"});
    app.OnRemoteCommand({RemoteRequest::Kind::OpenFile, "/tmp/a.tsq"});
    Settle();
    EXPECT_THAT(pressed, ElementsAre(PushButton::Exit, PushButton::Start));
    EXPECT_EQ(app.MainFrame()->Document().GetActivity(), Activity::Idle);
    CFrameDatabase::Instance().SetCaptureMode(CaptureMode::Analysis);
}

TEST(Application, SwitchesToTheCaptureOnlyWindowOnceThereIsOneAndBack) {
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({}));
    app.InitInstance();
    Settle();
    QAction* captureOnly = app.MainFrame()->Commands().Action(CommandId::CaptureOnlyMode);
    EXPECT_FALSE(captureOnly->isEnabled());

    QWidget window;
    app.SetCaptureOnlyWindow(&window);
    ASSERT_TRUE(captureOnly->isEnabled());
    captureOnly->trigger();
    Settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::CaptureToFiles);
    EXPECT_EQ(app.MainFrame()->Document().GetActivity(), Activity::Idle);

    app.SetMode(CaptureMode::Analysis);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::Analysis);
}

TEST(Application, ACaptureOnlyStartOpensInThatWindowAndReadsNoFiles) {
    ScriptedPrompts prompts;
    CTamsorixApp app(CTamsorixCommandLineInfo::Parse({"-offline", "-multiload", "/tmp/none.tsq"}));
    app.InitInstance();
    QWidget window;
    app.SetCaptureOnlyWindow(&window);
    Settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(CFrameDatabase::Instance().GetCaptureMode(), CaptureMode::CaptureToFiles);
    EXPECT_TRUE(prompts.TakeTexts().empty()) << "the missing file is not even looked for";
    CFrameDatabase::Instance().SetCaptureMode(CaptureMode::Analysis);
}

}  // namespace
}  // namespace tamsor::test
