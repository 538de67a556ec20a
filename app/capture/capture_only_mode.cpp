#include "app/capture/capture_only_mode.h"

#include "app/capture/adapter_select_dlg.h"
#include "app/capture/capture_only_dlg.h"
#include "app/capture/offline_properties.h"
#include "app/tdm/tdm_boards.h"
#include "app/widgets/message_box.h"
#include "engine/base/user_folders.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/tdm_sources.h"
#include "engine/layers/tdm/span_names.h"

namespace tamsor {
namespace {

constexpr char kDefaultFolder[] = "Tsq Captures";
constexpr char kNoAdapters[] = "No Adapters selected. To capture data a device must be selected.";

}  // namespace

namespace {

// The adapters and the boards with settings that the dialog's selection names; at most eight boards
// capture.
bool OpenSelection(const CAdapterSelectDlg& dialog, const CTdmBoards* boards, QWidget* parent) {
    const std::vector<std::string> names = dialog.GetSelectedAdapterNames();
    std::vector<TdmSourceSettings> tdm;
    for (const std::uint32_t board : dialog.GetSelectedBoards()) {
        const auto settings = boards ? boards->GetSourceSettings(static_cast<int>(board)) : std::nullopt;
        if (settings && tdm.size() < static_cast<std::size_t>(kMaxTdmBoards)) {
            tdm.push_back(*settings);
        }
    }
    if (names.empty() && tdm.empty()) {
        if (parent) {
            ShowWarning(parent, kNoAdapters);
        }
        return false;
    }
    CFrameDatabase::Instance().OpenSources(names);
    OpenTdmSources(CFrameDatabase::Instance(), tdm);
    return !CFrameDatabase::Instance().GetSources().empty();
}

int CountBoards(const CTdmBoards* boards) {
    return boards ? std::max(0, boards->BoardCount()) : 0;
}

}  // namespace

bool OpenChosenAdapters(QWidget* parent, bool showDialog, const CTdmBoards* boards) {
    CAdapterSelectDlg dialog(parent, {}, static_cast<std::uint32_t>(CountBoards(boards)));
    // Whatever the answer, the saved choice is opened again: a cancelled dialog still retries the
    // adapters that could not be opened before.
    if (showDialog || dialog.GetSelection() == 0) {
        dialog.exec();
    }
    return OpenSelection(dialog, boards, parent);
}

bool OpenRememberedAdapters(const CTdmBoards* boards) {
    const CAdapterSelectDlg dialog(nullptr, {}, static_cast<std::uint32_t>(CountBoards(boards)));
    return dialog.GetSelection() != 0 && OpenSelection(dialog, boards, nullptr);
}

CCaptureOnlyMode::CCaptureOnlyMode(const CaptureOnlyOptions& options, std::uint32_t batchSize,
                                   QObject* parent)
    : QObject(parent), startMinimized_(options.minimized) {
    settings_.folder = GetMyDocumentsFolder(kDefaultFolder).value_or(PrivateTempFolder());
    ApplyOptions(options);
    CFrameDatabase::Instance().SetCaptureToFileSettings(&settings_, batchSize);
    window_ = std::make_unique<CCaptureOnlyDlg>(settings_, options.offline);
    connect(window_.get(), &CCaptureOnlyDlg::ExitRequested, this, &CCaptureOnlyMode::ExitRequested);
    connect(window_.get(), &CCaptureOnlyDlg::ModeLeft, this, &CCaptureOnlyMode::OnLeft);
}

CCaptureOnlyMode::~CCaptureOnlyMode() {
    if (active_) {
        CFrameDatabase::Instance().StopCapture();
    }
    window_.reset();
    CFrameDatabase::Instance().SetCaptureMode(CaptureMode::Analysis);
    CFrameDatabase::Instance().SetCaptureToFileSettings(nullptr, CFrameDatabase::kDefaultBatchSize);
}

void CCaptureOnlyMode::ApplyOptions(const CaptureOnlyOptions& options) {
    if (options.folder) {
        settings_.folder = options.folder->toStdString();
    }
    if (options.filePrefix) {
        settings_.filePrefix = options.filePrefix->toStdString();
    }
    if (options.bpf) {
        settings_.captureFilter.SetBpfText(options.bpf->toStdString());
    }
    if (options.fileLimit) {
        settings_.fileLimitKind = static_cast<FileLimitKind>(options.fileLimit->kind);
        settings_.fileLimit = options.fileLimit->value;
    }
    if (options.stop) {
        settings_.stopKind = static_cast<StopKind>(options.stop->kind);
        settings_.stopValue = options.stop->value;
    }
}

void CCaptureOnlyMode::Enter(bool atStartUp) {
    CFrameDatabase::Instance().SetCaptureMode(CaptureMode::CaptureToFiles);
    active_ = true;
    if (!atStartUp || !startMinimized_) {
        window_->show();
    } else if (!window_->HasTrayIcon()) {
        // Without a notification area a hidden window could not be found again.
        window_->showMinimized();
    }
    window_->Activate();
}

void CCaptureOnlyMode::OnRemoteButton(PushButton button) {
    if (!active_) {
        return;
    }
    switch (button) {
    case PushButton::Start:
        window_->OnStart();
        break;
    case PushButton::Stop:
        window_->OnStop();
        break;
    case PushButton::Exit:
        window_->close();
        break;
    }
}

void CCaptureOnlyMode::OnWriterStopRequest() {
    if (active_ && window_->IsCapturing()) {
        window_->OnStop();
    }
}

void CCaptureOnlyMode::OnLeft(const QString& firstFile) {
    active_ = false;
    CFrameDatabase::Instance().SetCaptureMode(CaptureMode::Analysis);
    emit ModeLeft(firstFile);
}

}  // namespace tamsor
