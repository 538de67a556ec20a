// How the hex editor draws itself. Only the rows in sight are formatted.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/views/data/hex_edit_base.h"

namespace tamsor {
namespace {

// How far the highlight's outline stands off the characters.
constexpr int kOutlineMargin = 2;

std::vector<ByteInterval> SplitIntoRows(ByteInterval range, int bytesPerRow) {
    std::vector<ByteInterval> runs;
    for (int first = range.begin; first <= range.end; first = runs.back().end + 1) {
        runs.push_back({first, std::min(range.end, (first / bytesPerRow + 1) * bytesPerRow - 1)});
    }
    return runs;
}

void DrawRun(QPainter& painter, QPointF topLeft, const std::string& text) {
    painter.drawText(topLeft + QPointF(0, painter.fontMetrics().ascent()), QString::fromLatin1(text.c_str()));
}

}  // namespace

void CHexEditBase::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), colors_.background);
    if (data_.empty()) {
        return;
    }
    painter.setFont(font_);
    painter.setClipRect(layout_.dataArea.adjusted(-kOutlineMargin, 0, kOutlineMargin, 0));
    if (format_.showAddress) {
        PaintAddresses(painter);
    }
    PaintColumn(painter, layout_.hex, colors_.hex);
    if (format_.showCharacters) {
        PaintColumn(painter, layout_.characters, colors_.characters);
    }
    if (hasFocus() && caretLit_) {
        PaintCaret(painter);
    }
}

std::optional<ByteInterval> CHexEditBase::GetShownPart(std::optional<ByteInterval> range) const {
    if (!range) {
        return std::nullopt;
    }
    const int pastShown = std::min((GetTopRow() + layout_.visibleRows) * layout_.bytesPerRow, GetLength());
    const ByteInterval part{std::max(range->begin, GetTopRow() * layout_.bytesPerRow),
                            std::min(range->end, pastShown - 1)};
    return part.begin <= part.end ? std::optional(part) : std::nullopt;
}

void CHexEditBase::PaintAddresses(QPainter& painter) const {
    const QRect& area = layout_.dataArea;
    painter.fillRect(GetContentLeft(), area.top(), layout_.addressWidth, area.height(),
                     colors_.address.background);
    painter.setPen(colors_.address.text);
    if (const auto shown = GetShownPart(ByteInterval{0, GetLength() - 1})) {
        for (const ByteInterval run : SplitIntoRows(*shown, layout_.bytesPerRow)) {
            DrawRun(painter, QPointF(GetContentLeft(), GetRunRect(layout_.hex, run).top()),
                    FormatHexAddress(run.begin, format_.addressDigits));
        }
    }
}

void CHexEditBase::PaintColumn(QPainter& painter, const Column& column, const ColorPair& colors) const {
    const QRect& area = layout_.dataArea;
    painter.fillRect(GetContentLeft() + column.x, area.top(), column.width, area.height(), colors.background);
    if (const auto shown = GetShownPart(ByteInterval{0, GetLength() - 1})) {
        PaintText(painter, column, *shown, {Qt::transparent, colors.text});
    }
    if (const auto highlighted = GetShownPart(highlight_)) {
        PaintOutline(painter, column, *highlighted);
        PaintText(painter, column, *highlighted, {Qt::transparent, colors_.highlight.text});
    }
    if (const auto selected = GetShownPart(selection_); selected && (hasFocus() || IsMultiLine())) {
        PaintText(painter, column, *selected,
                  hasFocus() ? colors_.selectionWithFocus : colors_.selectionWithoutFocus);
    }
}

void CHexEditBase::PaintText(QPainter& painter, const Column& column, ByteInterval range,
                             const ColorPair& colors) const {
    painter.setPen(colors.text);
    for (const ByteInterval run : SplitIntoRows(range, layout_.bytesPerRow)) {
        const QRectF rect = GetRunRect(column, run);
        const auto bytes = GetData().subspan(run.begin, run.end - run.begin + 1);
        painter.fillRect(rect, colors.background);
        DrawRun(painter, rect.topLeft(),
                column.digits == 1 ? FormatHexCharacters(bytes) : FormatHexPairs(bytes));
    }
}

void CHexEditBase::PaintOutline(QPainter& painter, const Column& column, ByteInterval range) const {
    QRegion region;
    for (const ByteInterval run : SplitIntoRows(range, layout_.bytesPerRow)) {
        region += GetRunRect(column, run).toRect().adjusted(-kOutlineMargin, 0, kOutlineMargin, 0);
    }
    QPainterPath outline;
    outline.addRegion(region);
    painter.setPen(colors_.highlightFrame);
    painter.setBrush(colors_.highlight.background);
    painter.drawPath(outline.simplified());
}

void CHexEditBase::PaintCaret(QPainter& painter) const {
    QRectF rect = GetRunRect(layout_.hex, {caret_.byte, caret_.byte}).adjusted(0, 1, 0, 0);
    rect.setWidth(layout_.characterWidth);
    if (caret_.nibble == Nibble::Low) {
        rect.translate(layout_.characterWidth, 0);
    }
    // Inverting keeps the digit legible on every background.
    painter.setCompositionMode(QPainter::CompositionMode_Difference);
    painter.fillRect(rect.toRect(), Qt::white);
}

}  // namespace tamsor
