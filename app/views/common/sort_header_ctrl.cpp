/*
 * Keeps the sorted column and its direction, and adds the arrow when the header asks for a
 * section's style.
 */
#include "app/views/common/sort_header_ctrl.h"

#include <QStyleOptionHeader>
#include <utility>

namespace tamsor {

CSortHeaderCtrl::CSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
    setHighlightSections(false);
    setMinimumSectionSize(0);
}

int CSortHeaderCtrl::SetSortArrow(int column, bool ascending) {
    ascending_ = ascending;
    viewport()->update();
    // Stores the new column and hands back the old one, which is kNoColumn if no arrow was shown.
    return std::exchange(column_, column);
}

void CSortHeaderCtrl::initStyleOptionForIndex(QStyleOptionHeader* option, int column) const {
    QHeaderView::initStyleOptionForIndex(option, column);
    // With kNoColumn, -1 matches no section.
    if (column == column_) {
        option->sortIndicator = ascending_ ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
    }
}

}  // namespace tamsor
