// The analyzer from start to exit. Building it loads the extensions and then the preferences; destroying it
// takes everything down in the reverse order. Interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/application/command_line_info.h"
#include "app/application/single_instance.h"
#include "app/application/window_engine_host.h"
#include "app/tdm/link_status_dlg.h"
#include "app/tdm/tdm_boards.h"

namespace tamsor {

class CCaptureOnlyMode;
class CMainFrame;
class CTamsorUxDoc;
class CTriggerWindow;
class CTsqPreferenceManager;

class CTamsorixApp : public QObject {
    Q_OBJECT

public:
    explicit CTamsorixApp(CTamsorixCommandLineInfo commandLine);
    ~CTamsorixApp() override;

    // Shows the main window. The command line's files are read once the event loop runs.
    void InitInstance();

    // Null in a start that has only the capture-only window.
    CMainFrame* MainFrame() const { return mainFrame_.get(); }

    void OnRemoteCommand(const RemoteRequest& request);
    // The end of the session or of the terminal: the program ends without waiting for the user. The main
    // window, shown or switched away from for capture only, closes first, so that a load or a capture is
    // stopped and its layout is kept as on any close.
    void OnTerminationRequested();
    void SaveAllModified();

signals:
    // The user has ended the program.
    void Finished();

private:
    void CreateMainFrame();
    void CreateCaptureOnlyMode();
    void InitTdmBoards();
    void OnTdmSetup();
    void OnShowLinkStatus();
    bool OpenCaptureSources(QWidget* parent, bool showDialog);
    // Lets the main window know the sources that are open now.
    void OnCaptureSourcesOpened();
    void LeaveCaptureOnlyMode(const QString& firstFile);
    void OpenCommandLineFiles();
    void OpenRemoteFile(const QString& path);
    void ShowTrigger(const QString& text);

    CTamsorixCommandLineInfo commandLine_;
    CWindowEngineHost host_;
    std::unique_ptr<CTsqPreferenceManager> preferences_;
    CTdmBoards tdmBoards_;
    QPointer<CLinkStatusDlg> linkStatus_;
    std::unique_ptr<CTamsorUxDoc> document_;
    std::unique_ptr<CMainFrame> mainFrame_;
    std::unique_ptr<CCaptureOnlyMode> captureOnly_;
    CTriggerWindow* triggerWindow_ = nullptr;
};

}  // namespace tamsor
