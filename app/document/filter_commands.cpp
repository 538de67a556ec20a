#include "app/document/filter_commands.h"

#include <utility>

#include "app/document/tamsor_ux_doc.h"

namespace tamsor {

void CFilterCommands::EditCaptureFilters(CaptureFilterTab tab) {
    Edit(document_.GetCaptureFilters(), tab);
}

void CFilterCommands::Edit(const CaptureFilterSet& start, CaptureFilterTab tab) {
    if (document_.IsBusy() || !editors_.captureFilters) {
        return;
    }
    auto edited = editors_.captureFilters(start, tab);
    if (edited && ConfirmEmptyFilters(nullptr, *edited)) {
        document_.SetCaptureFilters(std::move(*edited));
        document_.ApplyCaptureFilters();
    }
}

void CFilterCommands::OpenCaptureFilters() {
    if (auto opened = OpenCaptureFilterFile(nullptr)) {
        document_.SetCaptureFilters(std::move(*opened));
    }
}

void CFilterCommands::SaveCaptureFilters() {
    CaptureFilterSet set = document_.GetCaptureFilters();
    if (SaveCaptureFilterFile(nullptr, set)) {
        document_.SetCaptureFilters(std::move(set));
    }
}

void CFilterCommands::EditDisplayFilter() {
    Edit(document_.GetDisplayFilter());
}

void CFilterCommands::Edit(const DisplayFilterSet& start) {
    if (IsFileOperation(document_.GetActivity()) || !editors_.displayFilter) {
        return;
    }
    auto edited = editors_.displayFilter(start);
    if (edited && ConfirmEmptyFilters(nullptr, *edited)) {
        Apply(std::move(*edited));
    }
}

void CFilterCommands::OpenDisplayFilter() {
    if (auto opened = OpenDisplayFilterFile(nullptr)) {
        Apply(std::move(*opened));
    }
}

void CFilterCommands::SaveDisplayFilter() {
    DisplayFilterSet set = document_.GetDisplayFilter();
    if (SaveDisplayFilterFile(nullptr, set)) {
        document_.SetDisplayFilter(std::move(set));
    }
}

// During a capture the rows stay as they are, and the filter acts on later frames only.
void CFilterCommands::Apply(DisplayFilterSet set) {
    document_.SetDisplayFilter(std::move(set));
    document_.RefreshFrames();
}

}  // namespace tamsor
