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
#include "engine/capture/frame_database.h"

namespace tamsor {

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

    // Where the capture-only window plugs in. Until it is given, the main window cannot switch to it.
    void SetCaptureOnlyWindow(QWidget* window);
    // Makes one of the two windows the program's main window. A capture or a load stops first.
    void SetMode(CaptureMode mode, bool atStartUp = false);

    void OnRemoteCommand(const RemoteRequest& request);
    void SaveAllModified();

signals:
    // The user has ended the program.
    void Finished();
    // A later start asks the capture-only window to press one of its buttons.
    void CaptureOnlyButtonPressed(tamsor::PushButton button);

private:
    void CreateMainFrame();
    void InitTdmBoards();
    void OnTdmSetup();
    void OnShowLinkStatus();
    void OpenTdmSources();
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
    CTriggerWindow* triggerWindow_ = nullptr;
    QPointer<QWidget> captureOnlyWindow_;
    bool captureOnlyAtStart_ = false;
};

}  // namespace tamsor
