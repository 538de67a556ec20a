/*
 * Joins the page view, the document and the Find dialog into the viewer's main window. Actions are
 * looked up by object name, and UpdateCommands sets their state from the view and the keep flag.
 * Opening and saving go through the document, which handles the files on disk and writes the keep
 * flag through a reference; the frame then refreshes its title, commands and recent files. Closing
 * the window lets the document delete a temporary report.
 */
#include "viewer/viewer_main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "aboutbox/about_library.h"
#include "app/widgets/help.h"
#include "app/widgets/icons.h"
#include "app/widgets/message_box.h"
#include "app/widgets/tsq_file_dialog.h"
#include "viewer/find_dialog.h"
#include "viewer/viewer_view.h"

namespace tamsor::viewer {
namespace {

constexpr char kTitle[] = "Tamsor Viewer";
// Pairs of label and pattern, separated by bars and ended by a double bar.
constexpr char kFileFilter[] = "TsqViewer Files (*.htm)|*.htm|All Files (*.*)|*.*||";
constexpr char kModule[] = "TsqViewer";
// Help requests closer together than this are taken for one.
constexpr std::chrono::seconds kHelpInterval{2};

std::chrono::seconds CalendarSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

// The viewer's settings, among them the recent files, kept apart from the analyzer's.
QSettings ViewerSettings() {
    // QSettings cannot be copied, so the object has to be returned directly as built here rather
    // than from a named variable.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Local AppWizard-Generated Applications",
                     kModule);
}

}  // namespace

// The order matters. The menus connect to view_, the tool bar reuses actions and the View menu
// made by CreateMenus, and LoadRecentFiles fills menu entries that must exist. UpdateCommands
// comes after all of them because it uses the "keepFile" action of the tool bar. Starting
// lastHelp_ at the present time means that help requests right after the start are passed over
// too.
CMainFrame::CMainFrame() : document_(std::make_unique<CTsqViewerDoc>(keep_)), lastHelp_(CalendarSeconds()) {
    view_ = new CTsqViewerView(this);
    setCentralWidget(view_);
    findDialog_ = new CFindDialog(this);
    connect(findDialog_, &CFindDialog::FindNext, this, &CMainFrame::FindNext);
    connect(view_, &CTsqViewerView::CommandStateChanged, this, &CMainFrame::UpdateCommands);
    connect(view_, &CTsqViewerView::FindRequested, this, &CMainFrame::OnEditFind);
    connect(view_, &CTsqViewerView::PrintRequested, this, &CMainFrame::OnFilePrint);
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    LoadRecentFiles();
    UpdateCommands();
    UpdateTitle();
    resize(900, 700);
}

CMainFrame::~CMainFrame() = default;

// Creates an action that belongs to the frame and can be found again through Action by its name,
// so names must be unique within the window. The menu may be null for actions that live on the
// tool bar or have just a key.
QAction* CMainFrame::AddAction(QMenu* menu, const QString& name, const QString& text, const QString& prompt,
                               const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    // A prompt is the status-bar text, then the tooltip after a line feed.
    const QStringList parts = prompt.split('\n');
    action->setStatusTip(parts.value(0));
    // "Open an existing document\nOpen" gives the tooltip "Open"; a prompt without a line feed,
    // such as "Open this document", serves as both texts.
    action->setToolTip(parts.value(1, parts.value(0)));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    if (menu) {
        menu->addAction(action);
    }
    // Adding the action to the frame as well makes its shortcut work without a menu, which the F6
    // actions rely on.
    addAction(action);
    return action;
}

void CMainFrame::CreateMenus() {
    fileMenu_ = menuBar()->addMenu(tr("&File"));
    connect(AddAction(fileMenu_, "fileOpen", tr("&Open..."), tr("Open an existing document\nOpen"),
                      QKeySequence(Qt::CTRL | Qt::Key_O)),
            &QAction::triggered, this, &CMainFrame::OnFileOpen);
    connect(AddAction(fileMenu_, "fileSaveAs", tr("Save &As..."),
                      tr("Save the active document with a new name\nSave As"),
                      QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &CMainFrame::OnFileSaveAs);
    fileMenu_->addSeparator();
    connect(AddAction(fileMenu_, "filePrint", tr("&Print..."), tr("Print the active document\nPrint"),
                      QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, &CMainFrame::OnFilePrint);
    recentSeparator_ = fileMenu_->addSeparator();
    for (int index = 0; index < kRecentFileCount; ++index) {
        QAction* recent =
            AddAction(fileMenu_, QString("fileRecent%1").arg(index + 1), QString(), tr("Open this document"));
        // Captures the position and not the path, because the list behind the entries changes
        // while the actions stay the same. The check covers positions the list does not fill.
        connect(recent, &QAction::triggered, this, [this, index] {
            if (index < recentFiles_.size()) {
                OpenDocument(recentFiles_.at(index));
            }
        });
        recentActions_.append(recent);
    }
    fileMenu_->addSeparator();
    connect(AddAction(fileMenu_, "appExit", tr("E&xit"), tr("Quit the application\nExit")),
            &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* copy =
        AddAction(edit, "editCopy", tr("&Copy"), tr("Copy the selection and put it on the Clipboard\nCopy"),
                  QKeySequence(Qt::CTRL | Qt::Key_C));
    // Replaces the single shortcut given above, so Ctrl+C has to be listed again.
    copy->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    connect(copy, &QAction::triggered, view_, &CTsqViewerView::OnEditCopy);
    connect(AddAction(edit, "editSelectAll", tr("Select &All"), tr("Select the entire document\nSelect All"),
                      QKeySequence(Qt::CTRL | Qt::Key_A)),
            &QAction::triggered, view_, &CTsqViewerView::OnEditSelectAll);
    edit->addSeparator();
    connect(AddAction(edit, "editFind", tr("&Find..."), tr("Find the specified text\nFind"),
                      QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, &CMainFrame::OnEditFind);
    // The page is the only pane, so moving to the next or previous pane comes back to it.
    for (const auto& [name, key] : {std::pair{"nextPane", QKeySequence(Qt::Key_F6)},
                                    std::pair{"previousPane", QKeySequence(Qt::SHIFT | Qt::Key_F6)}}) {
        connect(AddAction(nullptr, name, QString(), tr("Switch to the next window pane\nNext Pane"), key),
                &QAction::triggered, view_, [this] { view_->setFocus(); });
    }

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    // CreateToolBar finds the menu by this name to add its show and hide entries.
    viewMenu->setObjectName("viewMenu");

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    connect(AddAction(help, "help", tr("Help..."), tr("Display help information\nHelp"),
                      QKeySequence::HelpContents),
            &QAction::triggered, this, &CMainFrame::OnHelp);
    help->addSeparator();
    connect(AddAction(help, "appAbout", tr("&About Tamsor Viewer..."),
                      tr("Display program information, version number and copyright\nAbout")),
            &QAction::triggered, this, [this] {
                Obx_ShowAboutDialog(kModule, this, QString(), kSupportWebAddress, kSupportEmailAddress, true);
            });
    connect(AddAction(help, "appSupport", tr("Tamsor Viewer Support..."),
                      tr("Display support information\nSupport")),
            &QAction::triggered, this,
            [this] { Obx_ShowSupportDialog(kModule, this, kSupportWebAddress, kSupportEmailAddress); });

    // Needs the actions above to exist, since Action returns null for an unknown name and the
    // result is used unchecked.
    Action("fileOpen")->setIcon(LoadIcon("open"));
    Action("fileSaveAs")->setIcon(LoadIcon("save"));
    Action("editCopy")->setIcon(LoadIcon("copy"));
    Action("editFind")->setIcon(LoadIcon("find"));
    Action("filePrint")->setIcon(LoadIcon("print"));
    Action("appAbout")->setIcon(LoadIcon("about"));
    Action("help")->setIcon(LoadIcon("help"));
}

void CMainFrame::CreateToolBar() {
    QToolBar* bar = addToolBar(tr("Standard"));
    bar->setObjectName("standardToolBar");
    bar->setMovable(false);
    bar->addAction(Action("fileOpen"));
    bar->addAction(Action("fileSaveAs"));
    bar->addSeparator();
    bar->addAction(Action("editCopy"));
    bar->addSeparator();
    bar->addAction(Action("editFind"));
    bar->addSeparator();
    bar->addAction(Action("filePrint"));
    bar->addSeparator();
    QAction* keep = AddAction(nullptr, "keepFile", tr("Keep File"),
                              tr("Keep the loaded file on closing the viewer/document\nKeep File On Close"));
    keep->setCheckable(true);
    // The document flips the flag and UpdateCommands copies it back to the button. It has to be
    // triggered and not toggled: setChecked in UpdateCommands emits toggled, which would flip the
    // flag again.
    connect(keep, &QAction::triggered, this, [this] {
        document_->OnKeepFile();
        UpdateCommands();
    });
    bar->addAction(keep);
    // The action has no icon, so its button is told to show the text. The button exists only once
    // the action is on the bar.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(keep))) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    bar->addSeparator();
    bar->addAction(Action("appAbout"));

    QMenu* viewMenu = menuBar()->findChild<QMenu*>("viewMenu");
    QAction* toolbar = bar->toggleViewAction();
    toolbar->setText(tr("&Toolbar"));
    toolbar->setStatusTip(tr("Show or hide the toolbar"));
    viewMenu->addAction(toolbar);
    QAction* status = AddAction(viewMenu, "viewStatusBar", tr("&Status Bar"),
                                tr("Show or hide the status bar\nToggle StatusBar"));
    status->setCheckable(true);
    status->setChecked(true);
    // Connected after the initial setChecked, so setting up the entry does not call this.
    connect(status, &QAction::toggled, this, [this](bool shown) { statusBar()->setVisible(shown); });
}

void CMainFrame::CreateStatusBar() {
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    // As wide as fifty blanks in the window's font, so the bar's width follows the font size.
    progress_->setFixedWidth(fontMetrics().horizontalAdvance(QString(50, ' ')));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->showMessage(tr("Ready"));
}

QAction* CMainFrame::Action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// Called once the first file is open, to say whether it is to be kept. The document shares this
// flag, so the change also decides what closing does, and the button is brought in line at once.
void CMainFrame::SetKeepFlag(bool keep) {
    keep_ = keep;
    UpdateCommands();
}

void CMainFrame::UpdateCommands() {
    const bool content = view_->HasDocumentContent();
    for (const char* name : {"fileSaveAs", "filePrint", "editSelectAll", "editFind"}) {
        Action(name)->setEnabled(content);
    }
    Action("editCopy")->setEnabled(view_->IsCopyEnabled());
    Action("keepFile")->setChecked(keep_);
}

void CMainFrame::UpdateTitle() {
    const QString& path = document_->GetPathName();
    // Both values are put in with one call, so a "%2" within a file name is not taken for a place
    // marker.
    setWindowTitle(path.isEmpty() ? QString(kTitle)
                                  : QString("%1 - %2").arg(QFileInfo(path).fileName(), kTitle));
}

// The document calls the loader, which shows the file in the view, and then updates its own path.
// If loading fails, the user sees the reason, and title, commands and recent files are left alone.
// UpdateCommands is needed on success because the document may have set the keep flag.
bool CMainFrame::OpenDocument(const QString& path, bool remember) {
    QString error;
    const bool opened =
        document_->OnOpenDocument(path, [&](const QString& file) { return view_->Load(file, &error); });
    if (!opened) {
        ShowError(this, tr("Cannot open the file %1.\n%2").arg(path, error));
        return false;
    }
    // The application passes false for a temporary report, so a file that is about to vanish does
    // not enter the recent list.
    if (remember) {
        AddRecentFile(path);
    }
    UpdateTitle();
    UpdateCommands();
    return true;
}

void CMainFrame::OnFileOpen() {
    if (const auto path = AskForFile(this, {.mode = FileDialogMode::Open, .filter = kFileFilter})) {
        OpenDocument(*path);
    }
}

bool CMainFrame::SaveDocumentAs(const QString& path) {
    QString error;
    if (!document_->OnSaveDocument(path, &error)) {
        ShowError(this, tr("The file could not be saved as %1.\n%2").arg(path, error));
        return false;
    }
    // Takes the path from the document, which may have added ".htm": a choice of "kept" is
    // remembered as "kept.htm".
    AddRecentFile(document_->GetPathName());
    UpdateTitle();
    UpdateCommands();
    return true;
}

void CMainFrame::OnFileSaveAs() {
    // The bare name is proposed in the current folder, not in the temporary report's.
    FileRequest request{.mode = FileDialogMode::Save,
                        .title = tr("Save As"),
                        .defaultExtension = "htm",
                        .fileName = document_->ProposedSaveName(),
                        .filter = kFileFilter,
                        .folder = QDir::currentPath()};
    if (const auto path = AskForFile(this, request)) {
        SaveDocumentAs(*path);
    }
}

void CMainFrame::OnFilePrint() {
    // Checked here as well as through the disabled action, because the view's own PrintRequested
    // signal also leads here.
    if (!view_->HasDocumentContent()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(document_->GetPathName()).fileName());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        view_->Print(&printer);
    }
}

void CMainFrame::OnEditFind() {
    if (!view_->HasDocumentContent()) {
        return;
    }
    findDialog_->show();
    findDialog_->raise();
    findDialog_->activateWindow();
}

void CMainFrame::FindNext() {
    // The text and options are read from the dialog at each request, so edits made between two
    // searches take effect.
    if (!view_->FindText(findDialog_->Text(), findDialog_->Flags())) {
        ShowMessage(findDialog_, tr("Cannot find \"%1\".").arg(findDialog_->Text()), kTitle);
    }
}

void CMainFrame::OnHelp() {
    const auto now = CalendarSeconds();
    // Both times are whole seconds: after help at 10, a request at 11 is dropped and one at 12
    // passes. A dropped request does not restart the interval.
    if (now - lastHelp_ < kHelpInterval) {
        return;
    }
    lastHelp_ = now;
    // Help opens only while the mouse pointer is over the window, frame included; a request from
    // elsewhere has still used up the interval.
    if (frameGeometry().contains(QCursor::pos())) {
        ShowHelp(kViewerHelpContext);
    }
}

bool CMainFrame::event(QEvent* event) {
    // Qt sends an empty status tip when the pointer leaves an action. Handling it here shows
    // "Ready" where the default would leave the bar blank.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty()) {
        statusBar()->showMessage(tr("Ready"));
        return true;
    }
    return QMainWindow::event(event);
}

// The temporary report is deleted here unless it is kept. The close is accepted in any case, with
// no question to the user.
void CMainFrame::closeEvent(QCloseEvent* event) {
    findDialog_->hide();
    document_->OnCloseDocument();
    event->accept();
}

void CMainFrame::LoadRecentFiles() {
    QSettings settings = ViewerSettings();
    settings.beginGroup("Recent File List");
    for (int index = 1; index <= kRecentFileCount; ++index) {
        const QString path = settings.value(QString("File%1").arg(index)).toString();
        // Empty slots are skipped and later ones move up: with just File1 and File3 stored, the
        // list has two entries.
        if (!path.isEmpty()) {
            recentFiles_.append(path);
        }
    }
    UpdateRecentFileMenu();
}

void CMainFrame::AddRecentFile(const QString& path) {
    // Taken before the list changes, since path may refer to an entry of that very list when a
    // recent file is opened. The absolute form also lets a relative and a full path count as one
    // file.
    const QString full = QFileInfo(path).absoluteFilePath();
    // Removing first moves a known file to the front instead of listing it twice: adding b to a, b
    // gives b, a.
    recentFiles_.removeAll(full);
    recentFiles_.prepend(full);
    while (recentFiles_.size() > kRecentFileCount) {
        recentFiles_.removeLast();
    }
    QSettings settings = ViewerSettings();
    settings.beginGroup("Recent File List");
    for (int index = 0; index < kRecentFileCount; ++index) {
        const QString key = QString("File%1").arg(index + 1);
        if (index < recentFiles_.size()) {
            settings.setValue(key, recentFiles_.at(index));
        } else {
            // Clears slots beyond the end of the list, so that an old entry does not return at the
            // next start.
            settings.remove(key);
        }
    }
    UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu() {
    // The actions were made once by CreateMenus; here they are relabelled, and those without a
    // file are hidden.
    for (int index = 0; index < recentActions_.size(); ++index) {
        QAction* action = recentActions_.at(index);
        const bool used = index < recentFiles_.size();
        action->setVisible(used);
        if (used) {
            // Captured paths may hold "&", which would otherwise underline the next letter.
            QString name = recentFiles_.at(index);
            // The number becomes the access key: "/r/a&b.htm" in first place turns into "&1
            // /r/a&&b.htm" and reads "1 /r/a&b.htm". The name goes in last, so a percent sign in
            // it is not replaced.
            action->setText(QString("&%1 %2").arg(index + 1).arg(name.replace('&', "&&")));
        }
    }
    recentSeparator_->setVisible(!recentFiles_.isEmpty());
}

}  // namespace tamsor::viewer
