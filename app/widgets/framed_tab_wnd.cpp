/*
 * Moves the size grip to the lower right corner on each resize and raises it, so that no tab page
 * covers it.
 */
#include "app/widgets/framed_tab_wnd.h"

#include <QSizeGrip>

namespace tamsor {

CFramedTabWnd::CFramedTabWnd(QWidget* parent) : QTabWidget(parent), grip_(new QSizeGrip(this)) {}

void CFramedTabWnd::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    QRect corner(QPoint(), grip_->sizeHint());
    corner.moveBottomRight(rect().bottomRight());
    grip_->setGeometry(corner);
    grip_->raise();
}

}  // namespace tamsor
