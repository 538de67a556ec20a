// The tabs in the middle of the main window: "Call Flow", "Call List" and "Statistics".
#pragma once

#include "app/widgets/ux_tab_view.h"

namespace tamsor {

class CStatListView;

class CTamsorUxView : public CUxTabView {
    Q_OBJECT

public:
    explicit CTamsorUxView(QWidget* parent = nullptr);

    CStatListView& Statistics() const { return *statistics_; }
    QWidget* Ladder() const { return ladder_; }
    QWidget* CallList() const { return callList_; }

    // Where the ladder and the call list take the places kept for them; the tabs keep their order,
    // texts and icons, and the one shown stays shown.
    void InstallCallViews(QWidget* ladder, QWidget* callList);

private:
    QWidget* ladder_;
    QWidget* callList_;
    CStatListView* statistics_;
};

}  // namespace tamsor
