// The tabs in the middle of the main window: "Call Flow", "Call List" and "Statistics".
// Interface thread only.
#pragma once

#include "app/widgets/ux_tab_view.h"

namespace tamsor {

class CCallListView;
class CLadderView;
class CStatListView;

class CTamsorUxView : public CUxTabView {
    Q_OBJECT

public:
    explicit CTamsorUxView(QWidget* parent = nullptr);

    CLadderView& Ladder() const { return *ladder_; }
    CCallListView& CallList() const { return *callList_; }
    CStatListView& Statistics() const { return *statistics_; }

private:
    CLadderView* ladder_;
    CCallListView* callList_;
    CStatListView* statistics_;
};

}  // namespace tamsor
