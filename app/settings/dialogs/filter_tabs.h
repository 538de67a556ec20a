// The protocol tabs that every filter, trigger and find dialog stands on: one item page for each protocol,
// marks on the tabs that hold selections, and a notice laid over them while the set is disabled.
// Interface thread only.
#pragma once

#include <QWidget>
#include <vector>

#include "app/settings/dialogs/filter_item_page.h"

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace tamsor {

// The mark of a tab whose page holds a selection.
QIcon SelectionMark();

class CFiltersAndTriggersBase : public QWidget {
    Q_OBJECT

public:
    // One of `filter` and `trigger` is given. `disabledText` is shown instead of the tabs while disabled.
    CFiltersAndTriggersBase(CFilterSet* filter, CTriggerSet* trigger, const QString& disabledText,
                            bool showCorvomux, QWidget* parent = nullptr);

    // At the first page that refuses, its tab is selected and the result is false.
    bool ValidateAll();
    void ApplyAll();
    void ClearAll();
    bool HasSelection() const;
    void ShowDisabled(bool disabled);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    CFilterItemPage* Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    CFilterItemPage* FindPage(const QString& tabName) const;
    QTabWidget* Tabs() const { return tabs_; }
    bool IsTabMarked(int index) const;

signals:
    void SelectionChanged(bool hasSelection);

private:
    void UpdateMarks();

    QStackedWidget* stack_;
    QTabWidget* tabs_;
    std::vector<CFilterItemPage*> pages_;
};

}  // namespace tamsor
