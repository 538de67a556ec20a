// Draws the cells of the program's lists, whose focus belongs to a row rather than to one of its cells. A
// cell of one line of text in its own font, with or without an icon, is drawn straight from the style's own
// rectangles, without laying its text out as a paragraph; other cells, and those whose text needs a
// fallback font, are left to the style. Interface thread.
#pragma once

#include <QRawFont>
#include <QStyledItemDelegate>
#include <array>

namespace tamsor {

class CRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // Where the style puts a cell's icon and text, relative to the cell's corner. Where the text takes the
    // whole cell beside the icon, the places do not depend on the text, and the style, which lays the
    // text out to find them, is asked once for each shape of cell.
    struct CellPlaces {
        QSize size;
        QStyleOptionViewItem::ViewItemFeatures features;
        QStyle::State state;
        QSize decorationSize;
        Qt::Alignment decorationAlignment;
        Qt::Alignment displayAlignment;
        QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
        bool hasText = false;
        QFont font;
        const QStyle* style = nullptr;
        QRect icon;
        QRect text;
    };
    static constexpr std::size_t kPlacesKept = 16;

    const CellPlaces& GetPlaces(const QStyleOptionViewItem& cell, const QStyle& style) const;
    // The cell font's own face, without its fallbacks.
    const QRawFont& GetRawFont(const QFont& font) const;

    mutable std::array<CellPlaces, kPlacesKept> places_;
    mutable std::size_t nextPlaces_ = 0;
    mutable QFont rawFontOf_;
    mutable QRawFont rawFont_;
};

}  // namespace tamsor
