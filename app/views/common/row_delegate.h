// Draws the cells of the program's lists, whose focus belongs to a row rather than to one of its cells. A
// cell of one line of text, with or without an icon, is drawn straight from the style's own rectangles,
// without laying its text out as a paragraph; other cells are left to the style. Interface thread.
#pragma once

#include <QStyledItemDelegate>

namespace tamsor {

class CRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tamsor
