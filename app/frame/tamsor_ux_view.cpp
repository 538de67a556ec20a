#include "app/frame/tamsor_ux_view.h"

#include <utility>

#include "app/views/statistics/stat_list_view.h"
#include "app/widgets/icons.h"

namespace tamsor {

CTamsorUxView::CTamsorUxView(QWidget* parent)
    : CUxTabView(parent), ladder_(new QWidget), callList_(new QWidget), statistics_(new CStatListView) {
    addTab(ladder_, LoadIcon("call-flow"), "Call Flow");
    addTab(callList_, LoadIcon("call-list"), "Call List");
    addTab(statistics_, LoadIcon("statistics"), "Statistics");
}

void CTamsorUxView::InstallCallViews(QWidget* ladder, QWidget* callList) {
    const int current = currentIndex();
    for (auto [place, view] : {std::pair{&ladder_, ladder}, std::pair{&callList_, callList}}) {
        const int tab = indexOf(*place);
        const QIcon icon = tabIcon(tab);
        const QString text = tabText(tab);
        removeTab(tab);
        delete std::exchange(*place, view);
        insertTab(tab, view, icon, text);
    }
    setCurrentIndex(current);
}

}  // namespace tamsor
