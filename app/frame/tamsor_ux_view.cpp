/*
 * Makes the three pages in the initializer list, before a tab is added, so the accessors in the
 * header, which dereference these same pointers, are usable once the constructor returns.
 */
#include "app/frame/tamsor_ux_view.h"

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/views/statistics/stat_list_view.h"
#include "app/widgets/icons.h"

namespace tamsor {

CTamsorUxView::CTamsorUxView(QWidget* parent)
    : CUxTabView(parent),
      ladder_(new CLadderView),
      callList_(new CCallListView),
      statistics_(new CStatListView) {
    addTab(ladder_, LoadIcon("call-flow"), "Call Flow");
    addTab(callList_, LoadIcon("call-list"), "Call List");
    addTab(statistics_, LoadIcon("statistics"), "Statistics");
}

}  // namespace tamsor
