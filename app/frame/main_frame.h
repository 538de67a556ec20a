// The analyzer's main window. It owns the commands, the bars and the panes, and shows the document's state.
// What ties them together is set up by topic, in the functions of frame_wiring.h. Interface thread only.
#pragma once

#include <QMainWindow>
#include <memory>

#include "app/commands/command_set.h"
#include "app/commands/main_menus.h"
#include "app/document/capture_loader.h"
#include "app/document/capture_saver.h"
#include "app/document/filter_commands.h"
#include "app/frame/pane_layout.h"
#include "app/settings/store/list_prefs.h"

namespace tamsor {

class CCallWindowMap;
struct CallWindowOps;
class CDataDecodeView;
class CDecodeTreeBar;
class CFrameView;
class CMainStatusBar;
class CRefreshPump;
class CTamsorUxView;
class CWatchView;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(CTamsorUxDoc& document,
                        const QString& pluginFolder = CImportExportManager::DefaultFolder());
    ~CMainFrame() override;

    CTamsorUxDoc& Document() const { return document_; }
    CCaptureSaver& Saver() { return saver_; }
    CCaptureLoader& Loader() { return loader_; }
    CFilterCommands& Filters() { return filters_; }

    CCommandSet& Commands() { return commands_; }
    const MainMenus& Menus() const { return menus_; }
    CMainStatusBar& StatusBar() const { return *statusBar_; }
    CRefreshPump& Pump() const { return *pump_; }
    CTamsorUxView& MainView() const { return *mainView_; }
    CFrameView& FrameList() const { return *frameList_; }
    CDecodeTreeBar& DecodeBar() const { return *decodeBar_; }
    CDataDecodeView& DataDecode() const { return *dataDecode_; }
    CWatchView& Watch() const { return *watch_; }
    CCallWindowMap& CallWindows() const { return *callWindows_; }

    // How call windows are made and driven. Until they are given, none opens and Cascade is disabled.
    void SetCallWindowOps(CallWindowOps ops);

    // The dialogs that edit the filter sets. Until they are given, the commands that need them are disabled
    // and the toolbar's filter buttons open their menus.
    void SetFilterEditors(FilterEditors editors);

    // Capture starts once there is something to capture from: the adapter selection calls this after it
    // opened or closed sources.
    void OnCaptureSourcesChanged();

    // Shows one item of a stored frame in the detail panes.
    void DisplayFrame(FrameNumber frameNumber, std::uint16_t itemIndex);
    // The time format is one setting for all windows.
    void SetTimeDisplay(TimeFormat format);
    // The absolute time of the frame list's delta base row, in seconds, for the ladder and the call windows.
    void SetDeltaTimeBase(double baseTime);
    // Opens or raises the window of the call that the row starts.
    QWidget* ShowAssociatedCall(FrameNumber frameNumber, std::uint16_t itemIndex);

    QMenu* createPopupMenu() override;

    // The close of a session that is ending: what a load or a re-decode has under way is stopped or
    // finished as on any close, but nobody is asked about unsaved frames, since the end does not wait for
    // an answer. That they were not kept is said on the standard error.
    void CloseForSessionEnd();

signals:
    void TimeDisplayChanged(tamsor::TimeFormat format);
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BindWindowCommands();
    void UpdateTitle();
    void UpdateStatus();

    CTamsorUxDoc& document_;
    CCaptureSaver saver_;
    CCaptureLoader loader_;
    CFilterCommands filters_;
    CCommandSet commands_;
    MainMenus menus_;
    CMainToolBar* toolBar_;
    CMainStatusBar* statusBar_;
    CFrameView* frameList_;
    CDecodeTreeBar* decodeBar_;
    CDataDecodeView* dataDecode_;
    CWatchView* watch_;
    CRefreshPump* pump_;
    CTamsorUxView* mainView_;
    DockingPanes panes_;
    CCallWindowMap* callWindows_;
    std::unique_ptr<CPaneLayout> layout_;
    bool closeAfterRefresh_ = false;
    bool sessionEnding_ = false;
};

// The report viewer, beside the program.
QString ReportViewerPath();

// "Tamsor -", with which the title of every main window begins.
QString WindowTitlePrefix();

}  // namespace tamsor
