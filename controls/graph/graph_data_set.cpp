/*
 * Stores a set's y values and, apart from them, its x values as runs of constant distance to the
 * index, and reduces the values to screen columns. Put and both bulk appends call SetX before the
 * values grow, since SetX compares the index with Count() to tell whether a point extends the last
 * run. They also drop the cached envelope, which MapToScreen rebuilds through Reduce when next
 * asked.
 */
#include "controls/graph/graph_data_set.h"

namespace tamsor {

GraphPoint CGraphDataSet::PointAt(qint64 index) const {
    return {index + std::prev(offsetsOfX_.upper_bound(index))->second, values_.At(index)};
}

// In each run only the index equal to minus its offset can have x 0, and only if the run reaches
// it. Runs are searched from the last: one at index 100 with offset -100 restarts there, so only
// values from 100 on count. With no such point, the whole set does.
qint64 CGraphDataSet::Peak() const {
    qint64 restart = 0;
    qint64 end = Count();
    for (auto run = offsetsOfX_.rbegin(); run != offsetsOfX_.rend(); ++run) {
        const qint64 indexOfZero = -run->second;
        if (indexOfZero >= run->first && indexOfZero < end) {
            restart = indexOfZero;
            break;
        }
        end = run->first;
    }
    return std::max<qint64>(values_.Extent(restart, Count()).high, 0);
}

qint64 CGraphDataSet::LargestMagnitude(qint64 first) const {
    const ValueExtent extent = values_.Extent(first, Count());
    return std::max<qint64>({extent.high, -extent.low, 0});
}

GraphRange CGraphDataSet::Covered(GraphRange range) const {
    const qint64 first = std::clamp<qint64>(range.min, 0, Count());
    return {first, std::clamp(range.max, first, Count())};
}

std::optional<QRgb> CGraphDataSet::SampleColor(qint64 index) const {
    return colors_.IsEmpty() ? std::nullopt : std::optional(colors_.At(index));
}

void CGraphDataSet::Put(qint64 index, GraphPoint point) {
    if (index > Count()) {
        SetX(Count(), Count());
    } else if (index + 1 < Count()) {
        // An offset holds until the next entry, so the x of the following point is pinned first;
        // it would otherwise shift along with this one.
        SetX(index + 1, PointAt(index + 1).x);
    }
    SetX(index, point.x);
    values_.Set(index, point.y);
    mapped_.reset();
}

void CGraphDataSet::AppendSamples(std::vector<qint16> samples, const StepSeries<QRgb>& colors) {
    // Colours go in first: their starts are relative to Count(), which moves once the samples are
    // appended.
    for (const auto& step : colors.Steps()) {
        colors_.SetFrom(Count() + step.start, step.value);
    }
    SetX(Count(), 0);
    values_.Append(std::move(samples));
    mapped_.reset();
}

void CGraphDataSet::AppendSteps(StepSeries<qint64> steps, qint64 count) {
    SetX(Count(), 0);
    values_.Append(std::move(steps), count);
    mapped_.reset();
}

void CGraphDataSet::SetDrawStyle(DrawStyle style) {
    drawStyle_ = style;
    mapped_.reset();
}

const GraphEnvelope& CGraphDataSet::MapToScreen(const GraphMapping& mapping) const {
    if (mapped_ != mapping) {
        envelope_ = Reduce(mapping);
        mapped_ = mapping;
    }
    return envelope_;
}

void CGraphDataSet::SetX(qint64 index, qint64 x) {
    const bool continuesRun = index == Count() && offsetsOfX_.rbegin()->second == x - index;
    if (!continuesRun) {
        offsetsOfX_[index] = x - index;
    }
}

GraphEnvelope CGraphDataSet::Reduce(const GraphMapping& mapping) const {
    const ValueAxis& axis = mapping.axis;
    const GraphRange shown = Covered(mapping.range);
    // Dividing the whole set keeps the same samples together in a column while the display
    // scrolls.
    const GraphRange divided = drawStyle_ == DrawStyle::Window ? shown : GraphRange{0, Count()};
    const qint64 count = std::min(divided.Width(), qRound64(axis.plot.Width() * mapping.columnsPerPixel));
    if (shown.Width() <= 0 || count <= 0) {
        return {};
    }

    const double pixelsPerSample = axis.plot.Width() / static_cast<double>(mapping.range.Width());
    // Rounding up gives each sample to exactly one column: 10 samples in 4 columns start at 0, 3,
    // 5 and 8, and end at 10.
    const auto startOf = [&](qint64 column) {
        return divided.min + (column * divided.Width() + count - 1) / count;
    };
    GraphEnvelope envelope{.oneSamplePerColumn = count == divided.Width()};
    for (qint64 column = 0; column < count; ++column) {
        const qint64 first = std::max(startOf(column), shown.min);
        const qint64 end = std::min(startOf(column + 1), shown.max);
        if (first < end) {
            const ValueExtent extent = values_.Extent(first, end);
            envelope.columns.push_back({axis.plot.left + pixelsPerSample * (end - 1 - mapping.range.min),
                                        axis.Y(std::max<qint64>(extent.high, 0)),
                                        axis.Y(std::min<qint64>(extent.low, 0)), SampleColor(end - 1)});
        }
    }
    return envelope;
}

}  // namespace tamsor
