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
    CFilterRecentList& recent = document_.GetRecentCaptureFilters();
    if (auto opened = OpenCaptureFilterFile(nullptr, recent.GetLastFolder())) {
        recent.Add(opened->path);
        document_.SetCaptureFilters(std::move(*opened));
    }
}

void CFilterCommands::SaveCaptureFilters() {
    CFilterRecentList& recent = document_.GetRecentCaptureFilters();
    CaptureFilterSet set = document_.GetCaptureFilters();
    if (SaveCaptureFilterFile(nullptr, set, recent.GetLastFolder())) {
        recent.Add(set.path);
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
    CFilterRecentList& recent = document_.GetRecentDisplayFilters();
    if (auto opened = OpenDisplayFilterFile(nullptr, recent.GetLastFolder())) {
        recent.Add(opened->path);
        Apply(std::move(*opened));
    }
}

void CFilterCommands::SaveDisplayFilter() {
    CFilterRecentList& recent = document_.GetRecentDisplayFilters();
    DisplayFilterSet set = document_.GetDisplayFilter();
    if (SaveDisplayFilterFile(nullptr, set, recent.GetLastFolder())) {
        recent.Add(set.path);
        document_.SetDisplayFilter(std::move(set));
    }
}

// During a capture the rows stay as they are, and the filter acts on later frames only.
void CFilterCommands::Apply(DisplayFilterSet set) {
    document_.SetDisplayFilter(std::move(set));
    document_.RefreshFrames();
}

}  // namespace tamsor
