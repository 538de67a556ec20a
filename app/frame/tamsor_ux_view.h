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

private:
    QWidget* ladder_;
    QWidget* callList_;
    CStatListView* statistics_;
};

}  // namespace tamsor
