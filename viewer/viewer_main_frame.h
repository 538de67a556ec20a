// The viewer's main window: menus, toolbar with "Keep File", status bar and the one view, and the
// commands on the shown report. Interface thread only.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <chrono>
#include <memory>

#include "app/widgets/help_topics.h"
#include "viewer/viewer_document.h"

class QAction;
class QMenu;
class QProgressBar;

namespace tamsor::viewer {

class CFindDialog;
class CTsqViewerView;

// The viewer's recent files, as many as the menu shows.
inline constexpr int kRecentFileCount = 4;
// The topic of the manual that explains the viewer.
inline constexpr int kViewerHelpContext = help::ReportViewer;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    CTsqViewerDoc& Document() { return *document_; }
    CTsqViewerView& View() { return *view_; }
    void SetKeepFlag(bool keep);

    // Opens a file, reporting a failure; false when it failed. A temporary report is not worth
    // remembering among the recent files, since it is gone once the viewer closes.
    bool OpenDocument(const QString& path, bool remember = true);
    bool SaveDocumentAs(const QString& path);

    QAction* Action(const QString& objectName) const;

public slots:
    void OnFileOpen();
    void OnFileSaveAs();
    void OnFilePrint();
    void OnEditFind();
    void OnHelp();
    void UpdateCommands();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAction* AddAction(QMenu* menu, const QString& name, const QString& text, const QString& prompt,
                       const QKeySequence& shortcut = {});
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateTitle();
    void LoadRecentFiles();
    void AddRecentFile(const QString& path);
    void UpdateRecentFileMenu();
    void FindNext();

    bool keep_ = true;
    std::unique_ptr<CTsqViewerDoc> document_;
    CTsqViewerView* view_ = nullptr;
    CFindDialog* findDialog_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    QStringList recentFiles_;
    std::chrono::seconds lastHelp_;
};

}  // namespace tamsor::viewer
