#include "viewer/viewer_app.h"

#include "aboutbox/about_library.h"
#include "app/widgets/help.h"
#include "app/widgets/help_window.h"
#include "viewer/viewer_command_line_info.h"
#include "viewer/viewer_main_frame.h"

namespace tamsor::viewer {

CTsqViewerApp::CTsqViewerApp() = default;

CTsqViewerApp::~CTsqViewerApp() = default;

bool CTsqViewerApp::InitInstance(const QStringList& arguments) {
    const auto commandLine = CTsqViewerCommandLineInfo::Parse(arguments);
    mainFrame_ = std::make_unique<CMainFrame>();
    if (commandLine.fileName.isEmpty()) {
        mainFrame_->Document().OnNewDocument();
    } else if (!mainFrame_->OpenDocument(commandLine.fileName, !commandLine.temp)) {
        return false;
    }
    // A report handed over with "/temp" is temporary; any other file is the user's and is kept.
    mainFrame_->SetKeepFlag(!commandLine.temp);
    if (commandLine.temp) {
        mainFrame_->Document().MarkTemporary();
    }
    // The viewer shares the analyzer's manual.
    InstallHelpWindow(mainFrame_.get());
    Obx_SetHelpHandler([](int context) { ShowHelp(context); });
    mainFrame_->show();
    return true;
}

void CTsqViewerApp::ExitInstance() {
    mainFrame_.reset();
}

}  // namespace tamsor::viewer
