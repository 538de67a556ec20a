// The data sets of a graph, as bars or as curves.
#include "controls/common/drawing.h"
#include "controls/graph/graph_painter.h"

namespace tamsor {

namespace {

constexpr QColor kPercentageColor(0, 0, 255);
constexpr QColor kSmallPercentageColor(0, 255, 255);
// Smaller than this, a percentage could not be read.
constexpr int kSmallestPercentagePixels = 7;
constexpr double kPercentageMargin = 1;

// Samples without a problem are green and drawn thin, so that the others stand out among them.
constexpr QRgb kThinSampleColor = qRgb(0, 255, 0);
constexpr int kThickPen = 2;
// Enough for white silence or a yellow trace to show on paper, and still be told by its hue.
constexpr double kCurveContrast = 2.0;
// Curves add their light to a background darker than this (as 0x00BBGGRR) and take it from a brighter one.
constexpr uint kDarkBackgroundBelow = 0x7F8080;
// Finer columns than these add nothing that can be seen, on a screen or on paper.
constexpr double kMaxColumnsPerPixel = 3;

// Segments of one colour that are drawn together. Stroking them as one zigzag outline would take far longer.
struct ColorRun {
    std::optional<QRgb> color;
    QList<QLineF> lines;
};

std::vector<ColorRun> ColorRuns(const GraphEnvelope& envelope, double baseline) {
    std::vector<ColorRun> runs;
    std::optional<QPointF> previous;
    for (const GraphColumn& column : envelope.columns) {
        if (runs.empty() || runs.back().color != column.color) {
            runs.push_back({column.color});
        }
        const auto lineTo = [&](double y) {
            const QPointF point(column.x, y);
            runs.back().lines.append({previous.value_or(point), point});
            previous = point;
        };
        if (envelope.oneSamplePerColumn) {
            lineTo(column.top != baseline ? column.top : column.bottom);
        } else {
            lineTo(column.top);
            lineTo(column.bottom);
        }
    }
    return runs;
}

}  // namespace

PercentagePlacement PlacePercentage(const QString& text, const QFont& font, const PercentageBar& bar,
                                    double baseline, double plotTop, const QColor& background,
                                    const QColor& hue) {
    PercentagePlacement place{.font = font};
    const double room = bar.width - 2 * kPercentageMargin;
    QFontMetricsF metrics(place.font);
    if (metrics.horizontalAdvance(text) > room) {
        place.alongBar = true;
        while (metrics.height() > room && place.font.pixelSize() > kSmallestPercentagePixels) {
            place.font.setPixelSize(place.font.pixelSize() - 1);
            metrics = QFontMetricsF(place.font);
        }
        if (metrics.height() > room) {
            return place;
        }
    }
    const QSizeF across(metrics.horizontalAdvance(text), metrics.height());
    const QSizeF size = place.alongBar ? across.transposed() : across;
    // A plot lower than the label has no room for it that would keep it off the axis and its numbers.
    if (size.height() > baseline - plotTop) {
        return place;
    }
    const bool onBar = baseline - bar.top >= size.height() + 2 * kPercentageMargin;
    const double bottom =
        onBar ? baseline - kPercentageMargin : std::max(bar.top - kPercentageMargin, plotTop + size.height());
    place.box = QRectF(bar.left + (bar.width - size.width()) / 2, bottom - size.height(), size.width(),
                       size.height());
    place.color = Legible(hue, onBar ? bar.color : background);
    place.shown = true;
    return place;
}

const GraphEnvelope& GraphPainter::Envelope(int set, bool firstQuadrant) const {
    const CGraphDataSet& data = model_.sets[set];
    const int offset = model_.sampleOffsets.value(set);
    return data.MapToScreen({.axis = {plot_, data.limitY, firstQuadrant, model_.params.logY},
                             .range = {model_.display.min + offset, model_.display.max + offset},
                             .columnsPerPixel = std::min(dotsPerPixel_, kMaxColumnsPerPixel)});
}

void GraphPainter::DrawBars(int set) {
    const CGraphDataSet& data = model_.sets[set];
    const std::vector<GraphColumn>& columns = Envelope(set, model_.firstQuadrant).columns;
    const int width = BarWidth(model_.display, plot_);
    for (const GraphColumn& column : columns) {
        const double top = std::round(column.top);
        if (const double height = std::round(column.bottom) - top; height > 0) {
            FillSharp(column.x - width / 2, top, width, height, data.color);
        }
    }
    if (!columns.empty()) {
        DrawPercentage(data, columns.back(), width);
    }
}

void GraphPainter::DrawPercentage(const CGraphDataSet& set, const GraphColumn& lastBar, int barWidth) {
    const qint64 peak = set.Peak();
    const QString text = PercentageLabel(peak, model_.packetsReceived);
    if (text.isEmpty()) {
        return;
    }
    const PercentageBar bar{lastBar.x - barWidth / 2, static_cast<double>(barWidth), std::round(lastBar.top),
                            set.color};
    const PercentagePlacement place =
        PlacePercentage(text, layout_.textFont, bar, baseline_, plot_.top, colors_.background,
                        peak < 2 ? kSmallPercentageColor : kPercentageColor);
    if (!place.shown) {
        return;
    }
    painter_.save();
    painter_.setFont(place.font);
    painter_.setPen(place.color);
    const double ascent = QFontMetricsF(place.font).ascent();
    if (place.alongBar) {
        painter_.translate(place.box.left(), place.box.bottom());
        painter_.rotate(-90);
        painter_.drawText(QPointF(0, ascent), text);
    } else {
        painter_.drawText(QPointF(place.box.left(), place.box.top() + ascent), text);
    }
    painter_.restore();
}

void GraphPainter::DrawCurves() {
    for (int set = 0; set < std::ssize(model_.sets); ++set) {
        if (set != GraphJitter::kSet || !model_.jitter.present) {
            DrawCurve(set);
        }
    }
    if (model_.jitter.shown && model_.Set(GraphJitter::kSet)) {
        DrawJitterTrace();
    }
}

void GraphPainter::DrawCurve(int set) {
    const GraphEnvelope& envelope = Envelope(set, model_.firstQuadrant);
    const bool darkBackground = ToBgr(colors_.background) < kDarkBackgroundBelow;
    std::vector<ColorRun> runs = ColorRuns(envelope, baseline_);
    // A lost packet can be a single column wide; its neighbours must not paint over it.
    std::ranges::stable_partition(runs, [](const ColorRun& run) { return run.color == kThinSampleColor; });

    for (const ColorRun& run : runs) {
        painter_.save();
        if (run.color) {
            const QColor color = Legible(*run.color, colors_.background, kCurveContrast);
            painter_.setPen(QPen(color, *run.color == kThinSampleColor ? 1 : kThickPen));
            painter_.setRenderHint(QPainter::Antialiasing, envelope.oneSamplePerColumn);
        } else {
            painter_.setPen(model_.sets[set].color);
            if (hasRasterOperations_) {
                painter_.setCompositionMode(darkBackground ? QPainter::RasterOp_SourceOrDestination
                                                           : QPainter::RasterOp_SourceAndDestination);
            }
        }
        painter_.drawLines(run.lines);
        painter_.restore();
    }
}

// The trace follows the highest value of each column, rising from the bottom of the plot.
void GraphPainter::DrawJitterTrace() {
    const std::vector<GraphColumn>& columns = Envelope(GraphJitter::kSet, true).columns;
    QList<QLineF> lines;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        lines.append({columns[i - 1].x, columns[i - 1].top, columns[i].x, columns[i].top});
    }
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setPen(QPen(Legible(model_.jitter.color, colors_.background, kCurveContrast), kThickPen));
    painter_.drawLines(lines);
    painter_.restore();
}

}  // namespace tamsor
