// The "LUT" page of "Edit Call Merge Map": pairs of call-leg strings that belong together though they
// look nothing alike, which rules may compare through. Interface thread only.
#pragma once

#include <QWidget>

#include "app/settings/dialogs/map_page_tools.h"
#include "app/settings/store/call_merge_map.h"
#include "app/widgets/help_topics.h"

namespace tamsor {

class CEditableListCtrl;

class CCallMergeLUTPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHelpContext = help::CallMergeLut;

    explicit CCallMergeLUTPage(CCallMergeMap& map, QWidget* parent = nullptr);

    void Fill();
    void Apply();
    bool IsChanged() const { return changed_; }
    void Add();
    void Remove();
    void ClearAll();
    CEditableListCtrl* List() const { return list_; }
    const MapPageCommands& Commands() const { return commands_; }

signals:
    void ChangedState(bool changed);

protected:
    // The columns are split again whenever the page gets its width.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetChanged();
    void UpdateCommands();
    void ResizeColumns();

    CCallMergeMap& map_;
    CEditableListCtrl* list_;
    MapPageCommands commands_;
    bool filling_ = false;
    bool changed_ = false;
};

}  // namespace tamsor
