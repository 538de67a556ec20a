/*
 * Paints a ladder in layers from back to front: background, pair bands, node headers with their
 * bars, then event arrows, so that a later layer covers an earlier one. DrawLadder walks the rows
 * and columns in the layout's range, takes shapes from the layout and types and own colours from
 * the model, and sends the result to the canvas. ColorOf decides how hot and selected items stand
 * out.
 */
#include "controls/ladder/ladder_painter.h"

#include "controls/common/drawing.h"
#include "controls/ladder/ladder_canvas.h"
#include "controls/ladder/ladder_layout.h"
#include "controls/ladder/ladder_model.h"

namespace tamsor {

namespace {

constexpr QColor kOrange(216, 108, 0);
constexpr QColor kHatch(0, 255, 255);
// Clockwise from the top left. DrawEventArrow picks the two diagonals of a cross by these indexes,
// so the order matters.
QPolygon Corners(const Box& box) {
    return QList<QPoint>{
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
}

}  // namespace

// The canvas and the layout are kept by reference and must outlive the painter. The selection is
// read once, here, so a later change of it needs a new painter.
LadderPainter::LadderPainter(LadderCanvas& canvas, const LadderLayout& layout, const LadderColors& colors,
                             LadderItem hot)
    : canvas_(canvas), layout_(layout), colors_(colors), hot_(hot), selected_(layout.Model().Selection()) {}

// The selected item and then the hot one are drawn again, so that they lie on top of their neighbours.
void LadderPainter::DrawLadder() {
    canvas_.Fill(layout_.Bounds(), colors_.background);
    if (layout_.Style().fillPairs) {
        DrawEventPairBands();
    }

    for (int position = layout_.FirstColumn(); position < layout_.EndColumn(); ++position) {
        DrawNodeHeader(position);
    }
    for (const LadderItem item : {selected_, hot_}) {
        const int position = item.kind == LadderItemKind::Node ? layout_.Model().PositionOf(item.number) : -1;
        // The selected node may be scrolled out of view, and a hot or selected event has position
        // -1 here.
        if (position >= layout_.FirstColumn() && position < layout_.EndColumn()) {
            DrawNodeHeader(position);
        }
    }

    for (int row = layout_.FirstRow(); row < layout_.EndRow(); ++row) {
        DrawEventArrow(row);
    }
    for (const LadderItem item : {selected_, hot_}) {
        if (item.kind == LadderItemKind::Event && item.number >= layout_.FirstRow() &&
            item.number < layout_.EndRow()) {
            DrawEventArrow(item.number);
        }
    }
}

void LadderPainter::DrawEventPairBands() {
    for (const LadderEventPair& pair : layout_.Model().PairsWithin(layout_.FirstRow(), layout_.EndRow())) {
        if (const Box band = layout_.Band(pair); !band.IsEmpty()) {
            // The user chose the colour ("RTP Fill Color"), so it is drawn as chosen.
            canvas_.Fill(band, pair.color);
        }
    }
}

void LadderPainter::DrawNodeHeader(int position) {
    const LadderItem item{LadderItemKind::Node, layout_.Model().NodeAt(position)};
    const LadderPen pen{ColorOf(item, colors_.text), LadderLayout::kPenWidth};
    DrawLabel(layout_.NodeLabel(position, item == hot_ || item == selected_), pen.color);

    const Box bar = layout_.NodeBar(position);
    switch (layout_.Model().Node(item.number)->type) {
    case LadderNodeType::Hatched:
        canvas_.Polygon(Corners(bar), pen, colors_.background);
        // Half the pen width is taken off each side, which keeps the zigzags off the outline.
        DrawHatch(bar.Grown(-pen.width / 2));
        break;
    case LadderNodeType::Orange:
        canvas_.Polygon(Corners(bar), pen, kOrange);
        break;
    case LadderNodeType::Solid:
        canvas_.Polygon(Corners(bar), pen, colors_.text);
        break;
    }
}

// Two zigzags rather than a pattern brush, which is a bitmap: coarse on fine screens and lost on paper.
void LadderPainter::DrawHatch(const Box& bar) {
    const LadderPen pen{Legible(kHatch, colors_.background, kLineContrast)};
    for (bool onLeft : {true, false}) {
        QPolygon zigzag;
        // Each step goes down by the bar's width, so the strokes slant at 45 degrees. A bar 10
        // wide from y 0 to 35 gets points at 0, 10, 20 and 30, on alternating sides; the second
        // pass starts on the right and crosses the first.
        for (int y = bar.top; y <= bar.bottom; y += bar.Width()) {
            zigzag.append({onLeft ? bar.left : bar.right, y});
            onLeft = !onLeft;
        }
        canvas_.Polyline(zigzag, pen);
    }
}

void LadderPainter::DrawEventArrow(int row) {
    const LadderItem item{LadderItemKind::Event, row};
    const QColor textColor = ColorOf(item, colors_.text);
    DrawLabel(layout_.TimeText(row), textColor);

    const LadderArrow arrow = layout_.Arrow(row);
    if (arrow.isCross) {
        const LadderPen pen{colors_.arrow, LadderLayout::kPenWidth};
        const QPolygon corners = Corners(arrow.cross);
        canvas_.Polyline({corners[0], corners[2]}, pen);
        canvas_.Polyline({corners[3], corners[1]}, pen);
        return;
    }
    // The event's own colour replaces only the normal arrow colour: ColorOf still lets hot and
    // selected win.
    const std::optional<QRgb> ownColor = layout_.Model().Event(row)->color;
    DrawLabel(arrow.label, textColor);
    canvas_.Polygon(arrow.outline,
                    {ColorOf(item, ownColor ? QColor(*ownColor) : colors_.arrow), arrow.penWidth},
                    colors_.arrowHead);
}

void LadderPainter::DrawLabel(const LadderText& label, const QColor& color) {
    if (!label.text.isEmpty()) {
        const Box& box = label.box;
        // Clears one pixel more on both sides, so that bands and lines beneath do not touch the
        // text. The text is then placed by its baseline, hence the ascent.
        canvas_.Fill({box.left - 1, box.top, box.right + 1, box.bottom}, colors_.background);
        canvas_.Text({box.left, box.top + layout_.Ascent()}, label.text, color);
    }
}

QColor LadderPainter::ColorOf(LadderItem item, const QColor& normal) const {
    // Hot is tested first, so an item that is both hot and selected shows as hot.
    if (item == hot_) {
        return colors_.hot;
    }
    return item == selected_ ? colors_.selected : normal;
}

}  // namespace tamsor
