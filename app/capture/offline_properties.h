// The settings sheet embedded in the capture-only window. It edits the capture-to-file record, which
// receives the values only through ValidateAndStore. Interface thread.
#pragma once

#include <QTabWidget>

#include "app/capture/offline_pages.h"

namespace tamsor {

class COfflineProperties : public QTabWidget {
    Q_OBJECT

public:
    // The checker compiles a BPF text for the adapters; by default the frame database's.
    COfflineProperties(COfflineCaptureSettings& settings, QWidget* parent = nullptr,
                       COfflineFilters::Checker checker = {});

    // Fills the pages from the record.
    void Load();
    // Every page checks its controls in turn; the first that fails is shown with its reason and the
    // record keeps what it had.
    bool ValidateAndStore();
    void EnablePages(bool enable);
    // While inactive the BPF text is not checked, so leaving the mode asks nothing of the adapters.
    void SetInactive(bool inactive) { inactive_ = inactive; }

    COfflineFileParameters& FileParameters() { return *fileParameters_; }
    COfflineStopConditions& StopConditions() { return *stopConditions_; }
    COfflineFilters& Filters() { return *filters_; }

private:
    COfflineCaptureSettings& settings_;
    COfflineFileParameters* fileParameters_;
    COfflineStopConditions* stopConditions_;
    COfflineFilters* filters_;
    bool inactive_ = false;
};

}  // namespace tamsor
