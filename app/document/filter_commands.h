// The commands of the Filters menu: they edit, open and save the document's filter sets, and put a changed
// set into effect. Interface thread only.
#pragma once

#include <functional>
#include <optional>

#include "app/document/filter_sets.h"

namespace tamsor {

class CTamsorUxDoc;

enum class CaptureFilterTab { CaptureFilter = 0, Triggers = 1, Advanced = 2 };

// The dialogs in which the user changes a set. They answer nothing when cancelled.
struct FilterEditors {
    std::function<std::optional<CaptureFilterSet>(const CaptureFilterSet&, CaptureFilterTab)> captureFilters;
    std::function<std::optional<DisplayFilterSet>(const DisplayFilterSet&)> displayFilter;
};

class CFilterCommands {
public:
    explicit CFilterCommands(CTamsorUxDoc& document) : document_(document) {}

    void SetEditors(FilterEditors editors) { editors_ = std::move(editors); }

    void EditCaptureFilters(CaptureFilterTab tab = CaptureFilterTab::CaptureFilter);
    void NewCaptureFilters() { Edit(CaptureFilterSet(), CaptureFilterTab::CaptureFilter); }
    void OpenCaptureFilters();
    void SaveCaptureFilters();

    void EditDisplayFilter();
    void NewDisplayFilter() { Edit(DisplayFilterSet()); }
    void OpenDisplayFilter();
    void SaveDisplayFilter();

private:
    void Edit(const CaptureFilterSet& start, CaptureFilterTab tab);
    void Edit(const DisplayFilterSet& start);
    void Apply(DisplayFilterSet set);

    CTamsorUxDoc& document_;
    FilterEditors editors_;
};

}  // namespace tamsor
