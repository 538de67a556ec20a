// One curve or group of bars of a graph, and its reduction to screen columns. Interface thread.
#pragma once

#include <map>
#include <optional>

#include "controls/graph/graph_types.h"
#include "controls/graph/value_axis.h"
#include "controls/graph/value_series.h"

namespace tamsor {

// The highest and the lowest screen point of the samples that share a column. Both start on the axis.
struct GraphColumn {
    double x = 0;
    double top = 0;
    double bottom = 0;
    std::optional<QRgb> color;  // of the column's last sample, where samples have colours
};

struct GraphEnvelope {
    std::vector<GraphColumn> columns;
    bool oneSamplePerColumn = false;
};

struct GraphMapping {
    ValueAxis axis;
    GraphRange range;
    double columnsPerPixel = 1;  // more than one on a high-resolution screen

    bool operator==(const GraphMapping&) const = default;
};

class CGraphDataSet {
public:
    // Whether the columns divide the whole set or only the samples on display.
    enum class DrawStyle { WholeSet, Window };

    QColor color = Qt::black;
    QString keyText;
    qint64 limitX = 0;
    qint64 limitY = 0;

    qint64 Count() const { return values_.Size(); }
    GraphPoint PointAt(qint64 index) const;
    // The largest y since the last point whose x is 0; at least 0.
    qint64 Peak() const;
    // Among the points from index `first` on.
    qint64 LargestMagnitude(qint64 first) const;
    // The part of `range` that has points.
    GraphRange Covered(GraphRange range) const;
    std::optional<QRgb> SampleColor(qint64 index) const;

    void Append(GraphPoint point) { Put(Count(), point); }
    // Missing points before the index become {their index, 0}.
    void Put(qint64 index, GraphPoint point);
    // Both append points whose x count from 0. The starts of `colors` count from the first new sample.
    void AppendSamples(std::vector<qint16> samples, const StepSeries<QRgb>& colors);
    void AppendSteps(StepSeries<qint64> steps, qint64 count);
    void SetDrawStyle(DrawStyle style);

    // Points are spaced by their index, whatever their x. Kept until the set or the mapping changes.
    const GraphEnvelope& MapToScreen(const GraphMapping& mapping) const;

private:
    void SetX(qint64 index, qint64 x);
    GraphEnvelope Reduce(const GraphMapping& mapping) const;

    ValueSeries values_;
    // x nearly always rises by one a point, so only the places where its distance to the index changes
    // are kept, by index.
    std::map<qint64, qint64> offsetsOfX_ = {{0, 0}};
    StepSeries<QRgb> colors_;
    DrawStyle drawStyle_ = DrawStyle::WholeSet;

    mutable std::optional<GraphMapping> mapped_;
    mutable GraphEnvelope envelope_;
};

}  // namespace tamsor
