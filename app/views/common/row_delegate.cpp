#include "app/views/common/row_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QRawFont>

#include "app/views/common/report_list_view.h"

namespace tamsor {
namespace {

// The style's own drawing lays a cell's text out as a paragraph, which costs more than the rest of the
// cell together; a cell of one left-aligned line needs none of it.
bool IsOneLine(const QStyleOptionViewItem& cell) {
    constexpr auto kPlainFeatures = ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                                      QStyleOptionViewItem::Alternate);
    constexpr QChar kLineBreaks[] = {u'\n', QChar::LineSeparator, QChar::ParagraphSeparator};
    return !(cell.features & kPlainFeatures) && !(cell.state & QStyle::State_Editing) &&
           !(cell.state & QStyle::State_HasFocus) && cell.direction == Qt::LeftToRight &&
           cell.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) &&
           std::none_of(std::begin(kLineBreaks), std::end(kLineBreaks),
                        [&](QChar lineBreak) { return cell.text.contains(lineBreak); });
}

// A character that the cell's font lacks comes from a fallback font, whose line may be taller than the
// font's own; the style centres the text on the taller line, so such a text is left to the style. Only the
// font's own character map is read (the font metrics would answer for the fallbacks too), which costs far
// less than laying the text out.
bool HasEveryCharacter(const QString& text, const QRawFont& font) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t character = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(unit, text[++i]);
        }
        // Spaces and tabs are laid out as advances, with no glyph of their own.
        if (!QChar::isSpace(character) && !font.supportsCharacter(character)) {
            return false;
        }
    }
    return true;
}

QIcon::Mode IconMode(const QStyleOptionViewItem& cell) {
    if (!(cell.state & QStyle::State_Enabled)) {
        return QIcon::Disabled;
    }
    return cell.state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal;
}

QColor TextColor(const QStyleOptionViewItem& cell) {
    QPalette::ColorGroup group = cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(cell.state & QStyle::State_Active)) {
        group = QPalette::Inactive;
    }
    return cell.palette.color(
        group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

}  // namespace

void CRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (const QVariant color = index.data(kSelectedForegroundRole); color.isValid()) {
        option->palette.setColor(QPalette::HighlightedText, color.value<QColor>());
    }
}

void CRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!IsOneLine(cell) || !HasEveryCharacter(cell.text, GetRawFont(cell.font))) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRegion(painter->hasClipping() ? painter->clipRegion() & cell.rect : QRegion(cell.rect));
    QRect iconArea;
    QRect textArea;
    if (cell.showDecorationSelected) {
        const CellPlaces& places = GetPlaces(cell, *style);
        iconArea = places.icon.translated(cell.rect.topLeft());
        textArea = places.text.translated(cell.rect.topLeft());
    } else {
        iconArea = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &cell, widget);
        textArea = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    }
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    cell.icon.paint(painter, iconArea, cell.decorationAlignment, IconMode(cell),
                    cell.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
    if (!cell.text.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect line = textArea.adjusted(margin, 0, -margin, 0);
        const QFontMetricsF metrics(cell.font);
        const QString shown = metrics.horizontalAdvance(cell.text) > line.width()
                                  ? metrics.elidedText(cell.text, cell.textElideMode, line.width())
                                  : cell.text;
        // Placed as the style places a paragraph of one line: centred on whole pixels.
        const int top = line.top() + (line.height() - qRound(metrics.height())) / 2;
        painter->setFont(cell.font);
        painter->setPen(TextColor(cell));
        painter->drawText(QPointF(line.left(), top + metrics.ascent()), shown);
    }
    painter->restore();
}

const QRawFont& CRowDelegate::GetRawFont(const QFont& font) const {
    if (!rawFont_.isValid() || rawFontOf_ != font) {
        rawFontOf_ = font;
        rawFont_ = QRawFont::fromFont(font);
    }
    return rawFont_;
}

const CRowDelegate::CellPlaces& CRowDelegate::GetPlaces(const QStyleOptionViewItem& cell,
                                                        const QStyle& style) const {
    const auto matches = [&](const CellPlaces& kept) {
        return kept.style == &style && kept.size == cell.rect.size() && kept.features == cell.features &&
               kept.state == cell.state && kept.decorationSize == cell.decorationSize &&
               kept.decorationAlignment == cell.decorationAlignment &&
               kept.displayAlignment == cell.displayAlignment &&
               kept.decorationPosition == cell.decorationPosition && kept.hasText == !cell.text.isEmpty() &&
               kept.font == cell.font;
    };
    if (const auto kept = std::find_if(places_.begin(), places_.end(), matches); kept != places_.end()) {
        return *kept;
    }
    // The same cell at the corner, with a text of one letter: the style lays out no more than that.
    QStyleOptionViewItem shape = cell;
    shape.rect.moveTo(0, 0);
    if (!shape.text.isEmpty()) {
        shape.text = QStringLiteral("x");
    }
    CellPlaces& places = places_[std::exchange(nextPlaces_, (nextPlaces_ + 1) % kPlacesKept)];
    places = {cell.rect.size(),
              cell.features,
              cell.state,
              cell.decorationSize,
              cell.decorationAlignment,
              cell.displayAlignment,
              cell.decorationPosition,
              !cell.text.isEmpty(),
              cell.font,
              &style,
              style.subElementRect(QStyle::SE_ItemViewItemDecoration, &shape, cell.widget),
              style.subElementRect(QStyle::SE_ItemViewItemText, &shape, cell.widget)};
    return places;
}

}  // namespace tamsor
