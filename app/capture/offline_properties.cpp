#include "app/capture/offline_properties.h"

#include <QLineEdit>

#include "app/widgets/message_box.h"
#include "engine/capture/frame_database.h"

namespace tamsor {

COfflineProperties::COfflineProperties(COfflineCaptureSettings& settings, QWidget* parent,
                                       COfflineFilters::Checker checker)
    : QTabWidget(parent), settings_(settings) {
    setObjectName("offlineProperties");
    setWindowTitle("Offline Properties");
    if (!checker) {
        checker = [](const std::string& bpf) { return CFrameDatabase::Instance().CheckBpfFilter(bpf); };
    }
    fileParameters_ = new COfflineFileParameters(this);
    stopConditions_ = new COfflineStopConditions(this);
    filters_ = new COfflineFilters(
        std::move(checker), [this] { return !inactive_; }, this);
    addTab(fileParameters_, "File Parameters");
    addTab(stopConditions_, "Stop Condition");
    addTab(filters_, "BPF/Libpcap");
    Load();
}

void COfflineProperties::Load() {
    fileParameters_->SetValues({QString::fromStdString(settings_.folder.string()),
                                QString::fromStdString(settings_.filePrefix), settings_.fileLimitKind,
                                settings_.fileLimit});
    stopConditions_->SetValues(settings_.stopKind, settings_.stopValue);
    filters_->SetText(QString::fromStdString(settings_.captureFilter.GetBpfText()));
    setCurrentIndex(0);
}

bool COfflineProperties::ValidateAndStore() {
    // In page order, so that a page is checked only when those before it passed.
    const std::pair<QWidget*, std::function<std::optional<PageError>()>> checks[] = {
        {fileParameters_, [this] { return fileParameters_->Validate(); }},
        {stopConditions_, [this] { return stopConditions_->Validate(); }},
        {filters_, [this] { return filters_->Validate(); }},
    };
    for (const auto& [page, check] : checks) {
        if (const std::optional<PageError> error = check()) {
            setCurrentWidget(page);
            ShowWarning(this, error->text);
            error->control->setFocus();
            return false;
        }
    }
    const COfflineFileParameters::Values files = fileParameters_->GetValues();
    settings_.folder = files.folder.toStdString();
    settings_.filePrefix = files.prefix.toStdString();
    settings_.fileLimitKind = files.kind;
    settings_.fileLimit = files.value;
    std::tie(settings_.stopKind, settings_.stopValue) = stopConditions_->GetValues();
    settings_.captureFilter.SetBpfText(filters_->GetText().toStdString());
    return true;
}

void COfflineProperties::EnablePages(bool enable) {
    fileParameters_->EnableControls(enable);
    stopConditions_->EnableControls(enable);
    filters_->EnableControls(enable);
}

}  // namespace tamsor
