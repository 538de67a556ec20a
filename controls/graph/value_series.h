// The y values of a data set, in the smallest form that holds them: two bytes each for voice, and only the
// changes for a trace that moves in steps. Interface thread.
#pragma once

#include <limits>
#include <variant>

#include "controls/graph/step_series.h"

namespace tamsor {

struct ValueExtent {
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();

    void Include(const ValueExtent& other) {
        low = std::min(low, other.low);
        high = std::max(high, other.high);
    }
};

class ValueSeries {
public:
    qint64 Size() const { return size_; }
    qint64 At(qint64 index) const;
    // Of the values from `first` up to, but not including, `end`; quick however many they are.
    ValueExtent Extent(qint64 first, qint64 end) const;

    // Grows with zeros to reach the index.
    void Set(qint64 index, qint64 value);
    void Append(std::vector<qint16> samples);
    void Append(StepSeries<qint64> steps, qint64 count);

private:
    using Narrow = std::vector<qint16>;
    using Wide = std::vector<qint64>;
    using Stepped = StepSeries<qint64>;

    ValueExtent Scan(qint64 first, qint64 end) const;
    void Widen();

    std::variant<Narrow, Wide, Stepped> values_;
    qint64 size_ = 0;
    // The extents of the leading whole blocks of values, worked out when first needed.
    mutable std::vector<ValueExtent> blocks_;
};

}  // namespace tamsor
