/*
 * Paints a laid-out graph in three passes: the graph itself, its buttons, and the overlays. Font
 * and pen are state of the one painter they share: UseFont sets both and TextRect measures with
 * the current font, so UseFont has to come before text that needs another font or colour. Axes and
 * tics go through FillSharp, which keeps them on whole device dots.
 */
#include "controls/graph/graph_painter.h"

#include <QPaintEngine>

#include "controls/common/drawing.h"

namespace tamsor {

namespace {

constexpr QColor kFrameColor(127, 127, 127);
constexpr QColor kPressedButtonColor(192, 0, 0);
constexpr QColor kHoveredButtonColor(0, 0, 192);
constexpr QColor kRulerTextColor(0, 255, 255);
constexpr QColor kPrintedSelectionColor(0, 0, 0, 56);
constexpr int kRulerFontPixels = 11;
constexpr int kGap = GraphLayout::kGap;
constexpr int kTicLength = GraphLayout::kTicLength;

}  // namespace

// Scale and paint engine are read once here, so the painter has to be scaled before this is built.
// `plot_` has to be declared ahead of `baseline_`, whose initial value is worked out from it.
GraphPainter::GraphPainter(QPainter& painter, const GraphModel& model, const GraphLayout& layout,
                           const GraphColors& colors)
    : painter_(painter),
      model_(model),
      layout_(layout),
      plot_(layout.plot),
      colors_(colors),
      baseline_(ValueAxis{.plot = plot_, .firstQuadrant = model.firstQuadrant}.Baseline()),
      dotsPerPixel_(painter.deviceTransform().m11()),
      hasRasterOperations_(painter.paintEngine()->type() == QPaintEngine::Raster) {}

void GraphPainter::DrawGraph() {
    DrawFrame();
    if (model_.sets.empty() || plot_.IsEmpty()) {
        return;
    }
    DrawKey();
    // Axes go over bars but under curves. The time ruler and the jitter axis are drawn with curves
    // only.
    if (model_.params.bars) {
        for (int set = 0; set < std::ssize(model_.sets); ++set) {
            DrawBars(set);
        }
        DrawAxes();
        DrawXTics();
        return;
    }
    DrawAxes();
    if (model_.timeRuler) {
        DrawTimeRuler();
    }
    DrawCurves();
    // Under an axis in the middle of the plot the labels lie among the curves, and must stay readable.
    DrawXTics();
    // This axis has its labels inside the plot, so it goes over the curves.
    if (model_.jitter.shown && model_.tics.countY > 0) {
        DrawValueTics(JitterTics(model_, plot_), plot_.right);
        FillSharp(plot_.right, plot_.top, 1, plot_.Height() + 1, colors_.foreground);
    }
}

void GraphPainter::DrawButtons(int hovered, int pressed) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < std::ssize(layout_.buttons); ++i) {
        // Pressed takes precedence over hovered; an index of -1, as ButtonAt gives, matches no
        // button.
        const QColor fill = i == pressed   ? kPressedButtonColor
                            : i == hovered ? kHoveredButtonColor
                                           : colors_.background;
        // A pen one pixel wide straddles its path, so with antialiasing the outline is sharp only
        // if the path runs through pixel centres, half a pixel inside the box.
        const QRectF rect = QRectF(layout_.buttons[i].ToRect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter_.setPen(colors_.foreground);
        painter_.setBrush(fill);
        painter_.drawRoundedRect(rect, layout_.charWidth / 2.0, layout_.textHeight / 2.0);
        UseFont(layout_.buttonFont, Legible(colors_.foreground, fill));
        DrawText(rect.center(), Qt::AlignCenter, model_.buttons[i].label);
    }
    painter_.restore();
}

void GraphPainter::DrawOverlays(const GraphOverlays& overlays) {
    if (model_.sets.empty() || plot_.IsEmpty()) {
        return;
    }
    if (overlays.trackLine != GraphOverlays::kNoTrackLine) {
        const double x = layout_.SampleX(model_.display, overlays.trackLine);
        // Equal ends invert a line one pixel wide.
        Invert(x, x);
    }
    DrawDottedLine(overlays.alignmentSample, colors_.foreground);
    for (const GraphAlignmentMark& mark : overlays.marks) {
        if (mark.color != Qt::black) {
            DrawDottedLine(mark.sample, mark.color);
        }
    }
    if (overlays.selection) {
        // A selection may run backwards, with `min` above `max`, so its ends are sorted first.
        const auto [first, last] = std::minmax(overlays.selection->min, overlays.selection->max);
        Invert(layout_.SampleX(model_.display, first), layout_.SampleX(model_.display, last));
    }
}

void GraphPainter::DrawFrame() {
    painter_.fillRect(layout_.bounds.ToRect(), kFrameColor);
    painter_.fillRect(layout_.bounds.Grown(-1).ToRect(), colors_.background);
}

void GraphPainter::DrawKey() {
    UseFont(layout_.keyFont, colors_.foreground);
    const int side = layout_.keyRowHeight;
    for (const GraphKeyRow& row : layout_.keyRows) {
        if (row.swatch) {
            FillSharp(row.topLeft.x(), row.topLeft.y(), side - 1, side - 1, *row.swatch);
        }
        // The indent has to match the one PlaceKey measured the row's width with.
        DrawText(row.topLeft + QPoint(row.swatch ? side + kGap : 0, 0), Qt::AlignLeft | Qt::AlignTop,
                 row.text);
    }
}

void GraphPainter::DrawAxes() {
    FillSharp(plot_.left, baseline_, plot_.Width() + 1, 1, colors_.foreground);
    FillSharp(plot_.left, plot_.top, 1, plot_.Height() + 1, colors_.foreground);

    UseFont(layout_.titleFont, colors_.foreground);
    DrawText(QPoint(layout_.bounds.Center().x(), layout_.bounds.top + kGap), Qt::AlignHCenter | Qt::AlignTop,
             model_.title);
    UseFont(layout_.textFont, colors_.foreground);
    DrawText(QPoint(plot_.Center().x(), layout_.labelXBottom), Qt::AlignHCenter | Qt::AlignBottom,
             model_.labelX);
    DrawText(QPoint(plot_.left, layout_.labelYTop), Qt::AlignHCenter | Qt::AlignTop, model_.labelY);

    DrawValueTics(YTics(model_, plot_), plot_.left);
}

void GraphPainter::DrawXTics() {
    UseFont(layout_.textFont, colors_.foreground);
    for (const GraphTic& tic : XTics(model_, plot_)) {
        // At the left edge the tic drops to the plot's bottom: at a baseline higher up, its
        // centred label would blank out part of the value axis.
        const int top = tic.position == plot_.left ? plot_.bottom : baseline_;
        FillSharp(tic.position, top, 1, kTicLength, colors_.foreground);
        const QPointF anchor(tic.position, top + kTicLength + kGap);
        if (!tic.label.isEmpty()) {
            painter_.fillRect(TextRect(anchor, Qt::AlignHCenter | Qt::AlignTop, tic.label),
                              colors_.background);
        }
        DrawText(anchor, Qt::AlignHCenter | Qt::AlignTop, tic.label);
    }
}

void GraphPainter::DrawValueTics(const std::vector<GraphTic>& tics, int axisX) {
    UseFont(layout_.textFont, colors_.foreground);
    const Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<double> labelled;
    for (const GraphTic& tic : tics) {
        FillSharp(axisX - kTicLength, tic.position, kTicLength, 1, colors_.foreground);
        // Every tic gets its mark, but a label only if no earlier label is nearer than a line of
        // text. With lines of 14 pixels and tics at 100, 110 and 114, the one at 110 stays bare,
        // so the order of the tics decides which labels win.
        const auto collides = [&](double y) { return std::abs(y - tic.position) < layout_.textHeight; };
        if (!tic.label.isEmpty() && std::ranges::none_of(labelled, collides)) {
            const QPointF anchor(axisX - kTicLength - kGap, tic.position);
            painter_.fillRect(TextRect(anchor, alignment, tic.label), colors_.background);
            DrawText(anchor, alignment, tic.label);
            labelled.push_back(tic.position);
        }
    }
}

void GraphPainter::DrawTimeRuler() {
    const int unit = std::min(static_cast<int>(0.07 * plot_.bottom), 10);
    // The line crosses the middle of the marks: at the full unit of 10, marks run from 10 to 20
    // pixels below the plot and the line lies at 15.
    const int lineY = plot_.bottom + unit + unit / 2;
    FillSharp(plot_.left, lineY, plot_.Width() + 1, 1, colors_.foreground);

    QFont font = layout_.textFont;
    font.setPixelSize(std::min(font.pixelSize(), kRulerFontPixels));
    UseFont(font, Legible(kRulerTextColor, colors_.background));
    const Qt::Alignment alignment = Qt::AlignRight | Qt::AlignTop;
    double freeFrom = layout_.bounds.left;
    for (const GraphTic& tic : TimeRulerTics(model_.display, plot_)) {
        FillSharp(tic.position, plot_.bottom + unit, 1, unit, colors_.foreground);
        const QPointF anchor(tic.position - 1, lineY + 1);
        // Skips a label that would start left of the graph or too close to the last labelled mark;
        // this relies on tics that come from left to right.
        if (TextRect(anchor, alignment, tic.label).left() >= freeFrom) {
            DrawText(anchor, alignment, tic.label);
            freeFrom = tic.position + kGap;
        }
    }
}

void GraphPainter::Invert(double left, double right) {
    // Both ends are whole pixels and included: 100.4 to 103.9 covers the four columns 100 to 103.
    // A range wholly outside the plot leaves `left` above `right`, and nothing is drawn.
    left = std::max<double>(std::floor(left), plot_.left);
    right = std::min<double>(std::floor(right), plot_.right);
    if (left > right) {
        return;
    }
    painter_.save();
    if (hasRasterOperations_) {
        // XOR with white flips each colour bit; other engines get a translucent dark layer
        // instead.
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    FillSharp(left, plot_.top, right - left + 1, plot_.Height() + 1,
              hasRasterOperations_ ? QColor(Qt::white) : kPrintedSelectionColor);
    painter_.restore();
}

void GraphPainter::DrawDottedLine(int sample, const QColor& color) {
    const double x = layout_.SampleX(model_.display, sample);
    // Sample 0 stands for no line.
    if (sample != 0 && x >= plot_.left && x <= plot_.right) {
        painter_.setPen(QPen(color, 1, Qt::DotLine));
        painter_.drawLine(QLineF(x, plot_.top, x, plot_.bottom));
    }
}

void GraphPainter::FillSharp(double x, double y, double width, double height, const QColor& color) {
    // Rounds to whole device dots so that edges are not blurred: at six dots to the pixel, 10.4
    // becomes 62 / 6, about 10.33. This needs a painter whose origin is itself on a whole dot.
    const auto snap = [this](double length) { return std::round(length * dotsPerPixel_) / dotsPerPixel_; };
    painter_.fillRect(QRectF(snap(x), snap(y), snap(width), snap(height)), color);
}

// The alignment names the part of the text that lies on the anchor: right and vertically centred
// at (100, 50), a text 40 by 12 has its top left corner at (60, 44).
QRectF GraphPainter::TextRect(QPointF anchor, Qt::Alignment alignment, const QString& text) const {
    const QFontMetricsF metrics(painter_.font());
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    const double left = alignment & Qt::AlignRight ? 1 : alignment & Qt::AlignHCenter ? 0.5 : 0;
    const double above = alignment & Qt::AlignBottom ? 1 : alignment & Qt::AlignVCenter ? 0.5 : 0;
    return {anchor - QPointF(left * size.width(), above * size.height()), size};
}

void GraphPainter::DrawText(QPointF anchor, Qt::Alignment alignment, const QString& text) {
    const QRectF rect = TextRect(anchor, alignment, text);
    // QPainter takes the left end of the text's baseline, so the ascent is added to the top.
    painter_.drawText(QPointF(rect.left(), rect.top() + QFontMetricsF(painter_.font()).ascent()), text);
}

void GraphPainter::UseFont(const QFont& font, const QColor& color) {
    painter_.setFont(font);
    painter_.setPen(color);
}

}  // namespace tamsor
