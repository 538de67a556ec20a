#include "app/widgets/ux_tab_view.h"

#include <QTabBar>

namespace tamsor {

CUxTabView::CUxTabView(QWidget* parent) : QTabWidget(parent) {
    setDocumentMode(true);
    tabBar()->setExpanding(false);
    // Keys and commands are meant for the view in front, not for its tab.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::NoFocus);
    tabBar()->setFocusPolicy(Qt::TabFocus);
}

void CUxTabView::focusInEvent(QFocusEvent* event) {
    QTabWidget::focusInEvent(event);
    if (QWidget* view = currentWidget()) {
        view->setFocus();
    }
}

}  // namespace tamsor
