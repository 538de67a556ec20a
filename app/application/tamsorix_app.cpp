#include "app/application/tamsorix_app.h"

#include <QApplication>
#include <QStatusBar>
#include <cstdio>
#include <utility>

#include "aboutbox/about_library.h"
#include "app/application/automation.h"
#include "app/capture/adapter_list.h"
#include "app/capture/capture_only_dlg.h"
#include "app/capture/capture_only_mode.h"
#include "app/commands/help_commands.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/trigger_window.h"
#include "app/settings/dialogs/hidden_options_dialog.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/tdm/boot_progress_dlg.h"
#include "app/tdm/tdm_setup_sheet.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/help.h"
#include "app/widgets/help_window.h"
#include "app/widgets/message_box.h"
#include "app/widgets/wait_cursor.h"
#include "engine/base/file_utilities.h"
#include "engine/base/registry_key.h"
#include "engine/capture/tdm_sources.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "engine/layers/tdm/span_names.h"
#include "libs/spantap/spantap.h"

namespace tamsor {
namespace {

constexpr char kDefaultHiddenSequence[] = "tamsorhiddenpanel";
constexpr int kRefusalNoticeMs = 8000;

constexpr char kListConflict[] =
    "Warning!!!  You can not multi-Load and multi-Import\n"
    "from the command line at the same time.  Since both\n"
    "have been selected, neither will occur.";

// Typed in the about box, it opens the hidden options.
void RegisterHiddenSequence() {
    // The about library only ever adds characters, so a second application in the process would lengthen
    // the sequence beyond what anyone types.
    static const bool registered = [] {
        CRegistryKey key;
        key.Open(kOptionsKey, RegistryAccess::ReadOnly);
        for (const char character :
             key.QueryString("HiddenOptionsSequence").value_or(kDefaultHiddenSequence)) {
            Obx_AddBDChar(character);
        }
        return true;
    }();
    static_cast<void>(registered);
    // Over the about box in which it was typed.
    Obx_SetBDCallback([] { RunHiddenOptionsDialog(QApplication::activeModalWidget()); });
}

void BringToFront(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// Once, at start: without this every choice, the adapters' among them, would be asked again next time.
void WarnWhenSettingsCannotBeKept(QWidget* parent) {
    const std::optional<std::string> problem = FindSettingsProblem();
    if (!problem) {
        return;
    }
    const QString text = "Settings cannot be kept: the settings folder takes no changes.\n\n" +
                         QString::fromStdString(*problem) +
                         "\n\nWhatever is set in this session is lost when Tamsorix ends.";
    if (parent) {
        ShowWarning(parent, text);
    } else {
        std::fprintf(stderr, "Tamsorix: %s\n", qPrintable(text));
    }
}

}  // namespace

CTamsorixApp::CTamsorixApp(CTamsorixCommandLineInfo commandLine) : commandLine_(std::move(commandLine)) {
    CProtocolExtensionManager::Instance().CollectProtocols();
    preferences_ = std::make_unique<CTsqPreferenceManager>();
    RegisterHiddenSequence();
    InstallHelpWindow(nullptr);
    Obx_SetHelpHandler([](int context) { ShowHelp(context); });
}

CTamsorixApp::~CTamsorixApp() {
    // Windows, frames and settings all hold on to things that live in the extension libraries.
    SetHelpViewer({});
    Obx_SetHelpHandler({});
    Obx_SetBDCallback({});
    captureOnly_.reset();
    mainFrame_.reset();
    // Before the document, whose end would otherwise destroy a million frames one by one.
    CFrameDatabase::Instance().ShutdownForExit();
    document_.reset();
    preferences_.reset();
    CProtocolExtensionManager::Instance().Unload();
}

void CTamsorixApp::InitInstance() {
    RemoveStaleDraftsOfEarlierRuns();
    spantap::PSTNInitializeWrapper(0);
    // The extensions' own ports come first, so that the user's assignments win.
    CPortMap::RegisterExtensionPorts();
    preferences_->callMergeMap.BindExtensionProtocols();
    CPortMap().Load();
    InitTdmBoards();
    CreateCaptureOnlyMode();
    // Started for capture only, the program has no other window.
    if (commandLine_.captureOnly.offline) {
        captureOnly_->Enter(true);
        QMetaObject::invokeMethod(
            this,
            [this] {
                WarnWhenSettingsCannotBeKept(&captureOnly_->Window());
                OpenCaptureSources(&captureOnly_->Window(), false);
            },
            Qt::QueuedConnection);
        return;
    }
    CreateMainFrame();
    if (commandLine_.automation) {
        // Driven by another program: no window and no dialog, but the remembered adapters open, so
        // that a capture it starts has something to capture from.
        WarnWhenSettingsCannotBeKept(nullptr);
        OpenRememberedAdapters(&tdmBoards_);
        OnCaptureSourcesOpened();
        return;
    }
    mainFrame_->showMaximized();
    // The saved adapters open before the command line's files are read; with none saved, the user
    // chooses over the main window, and the files wait for that choice.
    QMetaObject::invokeMethod(
        this,
        [this] {
            WarnWhenSettingsCannotBeKept(mainFrame_.get());
            OpenCaptureSources(mainFrame_.get(), false);
            OpenCommandLineFiles();
        },
        Qt::QueuedConnection);
}

void CTamsorixApp::CreateMainFrame() {
    document_ = std::make_unique<CTamsorUxDoc>(commandLine_.displayFilterFile);
    mainFrame_ = std::make_unique<CMainFrame>(*document_);
    new CDocumentAutomation(*document_);

    connect(mainFrame_.get(), &CMainFrame::Closed, this, &CTamsorixApp::Finished);
    CCommandSet& commands = mainFrame_->Commands();
    commands.Bind(CommandId::CaptureOnlyMode, [this] {
        if (document_->IsReadyForRequest()) {
            mainFrame_->hide();
            captureOnly_->Enter();
            if (CFrameDatabase::Instance().GetSources().empty()) {
                OpenCaptureSources(&captureOnly_->Window(), false);
            }
        }
    });
    commands.Bind(CommandId::SetAdapter, [this] { OpenCaptureSources(mainFrame_.get(), true); });
    commands.Bind(CommandId::TdmSetup, [this] { OnTdmSetup(); });
    // There is nothing to set up without boards; the status window says so itself.
    commands.SetAvailable(CommandId::TdmSetup, tdmBoards_.BoardCount() > 0);
    commands.Bind(CommandId::LinkStatus, [this] { OnShowLinkStatus(); });
    connect(&host_, &CWindowEngineHost::TriggerFired, this, &CTamsorixApp::ShowTrigger);
    connect(&host_, &CWindowEngineHost::StopCaptureRequested, document_.get(), &CTamsorUxDoc::OnStopCapture);
    connect(document_.get(), &CTamsorUxDoc::StatusChanged, this, [this] {
        host_.SetUsableWindow(IsFileOperation(document_->GetActivity()) ? mainFrame_.get() : nullptr);
    });
}

void CTamsorixApp::CreateCaptureOnlyMode() {
    captureOnly_ = std::make_unique<CCaptureOnlyMode>(commandLine_.captureOnly,
                                                      preferences_->hiddenOptions.Values().offlineBufferLen);
    connect(captureOnly_.get(), &CCaptureOnlyMode::ExitRequested, this, &CTamsorixApp::Finished);
    connect(captureOnly_.get(), &CCaptureOnlyMode::ModeLeft, this, &CTamsorixApp::LeaveCaptureOnlyMode);
    connect(&host_, &CWindowEngineHost::CaptureToFileStopRequested, captureOnly_.get(),
            &CCaptureOnlyMode::OnWriterStopRequest);
    CCaptureOnlyDlg* window = &captureOnly_->Window();
    // A run without an adapter would write nothing; choosing again tells the user what is missing.
    window->SetStartGuard([this, window] {
        return !CFrameDatabase::Instance().GetSources().empty() || OpenCaptureSources(window, false);
    });
    connect(window, &CCaptureOnlyDlg::AboutRequested, this,
            [window] { RouteHelpCommand(CommandId::About, window); });
    connect(window, &CCaptureOnlyDlg::SupportRequested, this,
            [window] { RouteHelpCommand(CommandId::Support, window); });
}

void CTamsorixApp::InitTdmBoards() {
    // Without boards there is nothing to wait for, so nothing to show.
    std::unique_ptr<CBootProgressDlg> progress;
    tdmBoards_.InitTdmBoards([&](bool working) {
        if (working && tdmBoards_.BoardCount() > 0) {
            progress = std::make_unique<CBootProgressDlg>();
        } else {
            progress.reset();
        }
    });
}

bool CTamsorixApp::OpenCaptureSources(QWidget* parent, bool showDialog) {
    const bool opened = OpenChosenAdapters(parent, showDialog, &tdmBoards_);
    OnCaptureSourcesOpened();
    return opened;
}

void CTamsorixApp::OnCaptureSourcesOpened() {
    if (mainFrame_) {
        mainFrame_->OnCaptureSourcesChanged();
        mainFrame_->FrameList().LoadAdapterNames(AdapterDisplayNames(
            BuildAdapterList(ListNetworkAdapters(), static_cast<std::uint32_t>(tdmBoards_.BoardCount()))));
    }
}

void CTamsorixApp::OnTdmSetup() {
    CTDMSetupSheet sheet(mainFrame_.get());
    for (int board = 0; board < tdmBoards_.BoardCount(); ++board) {
        if (const auto config = tdmBoards_.GetBoardConfig(board)) {
            sheet.AddPage(new CTsqTDMSetupPage(*config));
        }
    }
    if (tdmBoards_.BoardCount() == 0 ||
        sheet.Records().size() < static_cast<std::size_t>(tdmBoards_.BoardCount())) {
        Ask(mainFrame_.get(), {"This system does not appear to have TDM boards!", MessageIcon::Exclamation});
        return;
    }
    if (sheet.exec() != QDialog::Accepted) {
        return;
    }
    const CWaitCursor wait;
    spantap::PSTNReset();
    for (const TdmBoardConfig& record : sheet.Records()) {
        tdmBoards_.ApplyTdmBoardSettings(record);
    }
    // The sources open again, with the new settings.
    OpenCaptureSources(mainFrame_.get(), false);
}

void CTamsorixApp::OnShowLinkStatus() {
    if (!linkStatus_) {
        linkStatus_ = new CLinkStatusDlg(mainFrame_.get());
    }
    linkStatus_->show();
    linkStatus_->raise();
    linkStatus_->activateWindow();
}

void CTamsorixApp::LeaveCaptureOnlyMode(const QString& firstFile) {
    if (!mainFrame_) {
        return;
    }
    BringToFront(*mainFrame_);
    mainFrame_->showMaximized();
    if (!firstFile.isEmpty()) {
        mainFrame_->Loader().OnOpenDocument(firstFile, ForeignOpen::Allowed);
    }
}

void CTamsorixApp::OpenCommandLineFiles() {
    if (!mainFrame_) {
        return;
    }
    CCaptureLoader& loader = mainFrame_->Loader();
    const bool conflict = commandLine_.loadList && commandLine_.importList;
    const QStringList list = commandLine_.loadList.value_or(commandLine_.importList.value_or(QStringList()));
    if (conflict) {
        ShowWarning(mainFrame_.get(), kListConflict);
    }
    // A list would replace the single file as soon as that was read.
    if (conflict || list.isEmpty()) {
        if (!commandLine_.fileName.isEmpty()) {
            loader.OnOpenDocument(commandLine_.fileName, ForeignOpen::Allowed);
        }
    } else if (commandLine_.loadList) {
        loader.LoadFiles(list);
    } else {
        loader.ImportFileList(list);
    }
}

void CTamsorixApp::OnRemoteCommand(const RemoteRequest& request) {
    if (captureOnly_ && captureOnly_->IsActive()) {
        // A stop has written every frame when the other process gets its reply; a start or an exit
        // need not keep it waiting for a message box.
        if (const std::optional<PushButton> button = request.Button(); button == PushButton::Stop) {
            captureOnly_->OnRemoteButton(*button);
        } else if (button) {
            QMetaObject::invokeMethod(
                captureOnly_.get(), [this, button] { captureOnly_->OnRemoteButton(*button); },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!mainFrame_ || CFrameDatabase::Instance().GetCaptureMode() != CaptureMode::Analysis) {
        return;
    }
    BringToFront(*mainFrame_);
    const QString path = request.text.trimmed();
    if (request.kind == RemoteRequest::Kind::OpenFile && !path.isEmpty()) {
        // The other process need not wait for a long load, or for the user's answer to a question.
        QMetaObject::invokeMethod(
            this, [this, path] { OpenRemoteFile(path); }, Qt::QueuedConnection);
    }
}

void CTamsorixApp::OpenRemoteFile(const QString& path) {
    if (document_->IsReadyForRequest()) {
        mainFrame_->Loader().OnOpenDocument(path, ForeignOpen::Allowed);
    } else {
        mainFrame_->statusBar()->showMessage("Busy; not opened: " + path, kRefusalNoticeMs);
    }
}

void CTamsorixApp::OnTerminationRequested() {
    // Hidden behind the capture-only window, the main window still holds its frames and its layout.
    const bool switchedAway = captureOnly_ && captureOnly_->IsActive();
    if (mainFrame_ && (mainFrame_->isVisible() || switchedAway)) {
        // Its close ends the program.
        mainFrame_->CloseForSessionEnd();
    } else {
        emit Finished();
    }
}

void CTamsorixApp::SaveAllModified() {
    if (mainFrame_) {
        mainFrame_->Saver().SaveModified();
    }
}

void CTamsorixApp::ShowTrigger(const QString& text) {
    if (!triggerWindow_) {
        triggerWindow_ = new CTriggerWindow(mainFrame_.get());
    }
    triggerWindow_->ShowText(text);
}

}  // namespace tamsor
