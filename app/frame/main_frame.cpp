#include "app/frame/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <cstdio>

#include "aboutbox/about_library.h"
#include "app/commands/help_commands.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/call_window_map.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_status_bar.h"
#include "app/frame/printing/frame_printing.h"
#include "app/frame/refresh_pump.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/print_job.h"
#include "app/views/data/data_decode_view.h"
#include "app/views/decode/decode_tree_bar.h"
#include "app/views/decode/decode_tree_view.h"
#include "app/views/frame_list/frame_view.h"
#include "app/views/watch/watch_view.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/view_control_bar.h"
#include "engine/base/version_info.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

// Of the screen, for the window when it is not maximized.
constexpr qreal kNormalSize = 0.9;

QStringList LocalFiles(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

}  // namespace

CMainFrame::CMainFrame(CTamsorUxDoc& document, const QString& pluginFolder)
    : document_(document),
      saver_(document),
      loader_(document, saver_, pluginFolder),
      filters_(document),
      commands_(this),
      menus_(BuildMainMenus(*menuBar(), commands_)),
      toolBar_(new CMainToolBar(commands_, this)),
      statusBar_(new CMainStatusBar(thePreferences().hiddenOptions.showCpuMeter, this)),
      frameList_(new CFrameView),
      decodeBar_(new CDecodeTreeBar(this)),
      dataDecode_(new CDataDecodeView),
      watch_(new CWatchView),
      pump_(new CRefreshPump(document, *frameList_, this)),
      mainView_(new CTamsorUxView(this)),
      panes_{new CViewControlBar("Frame List", frameList_, this), decodeBar_,
             new CViewControlBar("Data Decode", dataDecode_, this),
             new CViewControlBar("Watch", watch_, this)},
      callWindows_(new CCallWindowMap(this)) {
    addToolBar(toolBar_);
    setStatusBar(statusBar_);
    setCentralWidget(mainView_);
    setAcceptDrops(true);
    resize(screen()->availableSize() * kNormalSize);
    layout_ = std::make_unique<CPaneLayout>(*this, panes_);
    layout_->Restore();

    connect(&document, &CTamsorUxDoc::TitleChanged, this, &CMainFrame::UpdateTitle);
    connect(&document, &CTamsorUxDoc::StatusChanged, this, &CMainFrame::UpdateStatus);
    connect(&document, &CTamsorUxDoc::ViewsCleared, pump_, &CRefreshPump::Restart);
    // While capturing, the count of lost frames grows between two changes of the state.
    const auto showLostFrames = [this] {
        statusBar_->SetLostFrames(CFrameDatabase::Instance().GetLostFrames());
    };
    connect(pump_, &CRefreshPump::StatisticsDue, this, showLostFrames);
    connect(&document, &CTamsorUxDoc::ViewsCleared, this, showLostFrames);
    BindWindowCommands();
    SetFilterEditors({});
    SetCallWindowOps({});
    WireMainFrame(*this);
    OnCaptureSourcesChanged();
    UpdateTitle();
    UpdateStatus();
    frameList_->setFocus();
}

// The views go first, while the commands that they report to still exist.
CMainFrame::~CMainFrame() {
    callWindows_->CloseAllAssociatedCalls();
    layout_.reset();
    qDeleteAll(QList<QWidget*>{mainView_, panes_.watch, panes_.dataDecode, panes_.decode, panes_.frameList});
}

void CMainFrame::BindWindowCommands() {
    using enum CommandId;
    commands_.BindVisibility(ShowToolBar, toolBar_);
    commands_.BindVisibility(ShowStatusBar, statusBar_);
    commands_.BindVisibility(ShowCallTabs, mainView_);
    commands_.BindVisibility(ShowFrameList, panes_.frameList);
    commands_.BindVisibility(ShowFrameDecode, panes_.decode);
    commands_.BindVisibility(ShowDataDecode, panes_.dataDecode);
    commands_.BindVisibility(ShowWatch, panes_.watch);
    commands_.Bind(ResetPositions, [this] { layout_->RecalcPaneLayout(); });
    commands_.Bind(CascadeCalls, [this] { callWindows_->Cascade(); });
    commands_.Bind(Exit, [this] { close(); });
    commands_.Bind(Print, [this] { OnFilePrint(*this); });
    commands_.Bind(PrintSetup, [this] { OnFilePrintSetup(this); });
    for (const CommandId id : kHelpCommands) {
        commands_.Bind(id, [this, id] { RouteHelpCommand(id, this); });
    }
    // Neither program is part of every installation.
    commands_.SetAvailable(Support, Obx_IsSupportAppInstalled());
    commands_.SetAvailable(LaunchViewer, QFileInfo(ReportViewerPath()).isExecutable());
}

void CMainFrame::SetFilterEditors(FilterEditors editors) {
    using enum CommandId;
    const bool capture = static_cast<bool>(editors.captureFilters);
    const bool display = static_cast<bool>(editors.displayFilter);
    filters_.SetEditors(std::move(editors));
    commands_.SetAvailable(EditCaptureFilters, capture);
    commands_.SetAvailable(NewCaptureFilters, capture);
    commands_.SetAvailable(EditDisplayFilter, display);
    commands_.SetAvailable(NewDisplayFilter, display);
}

void CMainFrame::OnCaptureSourcesChanged() {
    commands_.SetAvailable(CommandId::StartCapture, !CFrameDatabase::Instance().GetSources().empty());
}

void CMainFrame::SetCallWindowOps(CallWindowOps ops) {
    commands_.SetAvailable(CommandId::CascadeCalls, static_cast<bool>(ops.create));
    callWindows_->SetOps(std::move(ops));
}

QWidget* CMainFrame::ShowAssociatedCall(FrameNumber frameNumber, std::uint16_t itemIndex) {
    const bool known = callWindows_->Find({frameNumber, itemIndex}) != nullptr;
    QWidget* window = callWindows_->ShowAssociatedCall({frameNumber, itemIndex});
    if (window && !known) {
        // A new window starts from the current delta base, and every other gets it again.
        SetDeltaTimeBase(frameList_->GetBaseTime());
    }
    return window;
}

void CMainFrame::SetDeltaTimeBase(double baseTime) {
    callWindows_->SetBaseFrameTime(baseTime);
}

void CMainFrame::DisplayFrame(FrameNumber frameNumber, std::uint16_t itemIndex) {
    decodeBar_->GetTree()->ShowFrame(frameNumber, itemIndex);
    dataDecode_->ShowFrame(frameNumber, itemIndex);
    watch_->ShowFrame(frameNumber, itemIndex);
}

void CMainFrame::SetTimeDisplay(TimeFormat format) {
    thePreferences().frameList.timeDisplay = format;
    thePreferences().frameList.Save();
    frameList_->SetTimeFormat(format);
    callWindows_->SetTimeFormat(format);
    emit TimeDisplayChanged(format);
}

void CMainFrame::UpdateTitle() {
    frameList_->SetDocumentTitle(document_.GetTitle());
    SetPrintedDocumentName(document_.GetPathName().isEmpty() ? document_.GetTitle()
                                                             : document_.GetPathName());
    setWindowTitle(WindowTitlePrefix() + ' ' + ToWindowTitle(document_.GetTitle()));
}

void CMainFrame::UpdateStatus() {
    commands_.SetActivity(document_.GetActivity());
    frameList_->SetDocumentBusy(document_.IsBusy());
    statusBar_->SetActivity(document_.GetActivity());
    statusBar_->SetStateText(document_.GetStatusText());
    statusBar_->SetLostFrames(CFrameDatabase::Instance().GetLostFrames());
}

// The window manager's menu is not ours to extend, so the Help entries join the menu of the bars.
QMenu* CMainFrame::createPopupMenu() {
    QMenu* menu = QMainWindow::createPopupMenu();
    AppendHelpMenu(*menu, this);
    return menu;
}

void CMainFrame::CloseForSessionEnd() {
    sessionEnding_ = true;
    // A dialog that is open now would hold the end up: each is cancelled, as if the user had pressed
    // Escape. The save question of a close that the user began is one of them; that close then goes on.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal()) {
            if (auto* dialog = qobject_cast<QDialog*>(window)) {
                dialog->reject();
            } else {
                window->close();
            }
        }
    }
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (document_.IsInsideFileOperation()) {
        document_.StopThen([this] { close(); });
        return;
    }
    // The frames of a re-decode are in transit: a save now would miss them, so the window closes after it.
    if (document_.GetActivity() == Activity::Reprocessing) {
        if (!closeAfterRefresh_) {
            closeAfterRefresh_ = true;
            connect(&document_, &CTamsorUxDoc::Done, this, &QWidget::close,
                    static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        }
        return;
    }
    closeAfterRefresh_ = false;
    document_.OnStopCapture();
    const bool allowed = sessionEnding_ || saver_.SaveModified();
    // The session may also have ended while the question was open, which cancelled it.
    if (!allowed && !sessionEnding_) {
        return;
    }
    if (sessionEnding_ && document_.IsModified()) {
        std::fprintf(stderr, "Tamsorix: the session ended; the changes to %s were not saved.\n",
                     qPrintable(document_.GetTitle()));
    }
    layout_->Save();
    event->accept();
    emit Closed();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (document_.IsReadyForRequest() && !LocalFiles(*event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The program that the files come from waits until this handler returns.
    const QStringList paths = LocalFiles(*event->mimeData());
    QMetaObject::invokeMethod(
        this, [this, paths] { loader_.LoadFiles(paths); }, Qt::QueuedConnection);
}

QString ReportViewerPath() {
    return QCoreApplication::applicationDirPath() + "/TsqViewer";
}

QString WindowTitlePrefix() {
    CVersionInfo version;
    version.Open();
    return ToQString(version.GetValue("ProductName")) + " -";
}

}  // namespace tamsor
