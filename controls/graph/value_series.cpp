/*
 * Stores a series as 16-bit values, 64-bit values or steps, and finds the lowest and highest value
 * of a range. Set() switches to the 64-bit form as soon as the current one cannot take the value.
 * Extent() combines cached extents of whole blocks with scans of the ragged ends, and each write
 * cuts the cache back to the blocks before it. Extent() fills that cache although it is const, so
 * even readers must not run at the same time.
 */
#include "controls/graph/value_series.h"

#include <utility>

namespace tamsor {

namespace {

constexpr qint64 kBlockSize = 512;

// Needs at least one value; Scan returns early for an empty range.
template <class T>
ValueExtent ExtentOf(std::span<const T> values) {
    T low = values.front();
    T high = values.front();
    for (const T value : values) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    return {low, high};
}

}  // namespace

qint64 ValueSeries::At(qint64 index) const {
    return Scan(index, index + 1).low;
}

ValueExtent ValueSeries::Extent(qint64 first, qint64 end) const {
    // For 1000 to 3000 the whole blocks are 2, 3 and 4: 1000 to 1024 and 2560 to 3000 are scanned,
    // the rest comes from the cache.
    const qint64 firstBlock = (first + kBlockSize - 1) / kBlockSize;
    const qint64 endBlock = end / kBlockSize;
    if (firstBlock >= endBlock || std::holds_alternative<Stepped>(values_)) {
        return Scan(first, end);
    }
    // Blocks are added from the front without gaps, so that a block's number is its place in the
    // vector.
    for (qint64 block = std::ssize(blocks_); block < endBlock; ++block) {
        blocks_.push_back(Scan(block * kBlockSize, (block + 1) * kBlockSize));
    }
    ValueExtent extent = Scan(first, firstBlock * kBlockSize);
    for (qint64 block = firstBlock; block < endBlock; ++block) {
        extent.Include(blocks_[block]);
    }
    extent.Include(Scan(endBlock * kBlockSize, end));
    return extent;
}

void ValueSeries::Set(qint64 index, qint64 value) {
    const qint64 size = std::max(size_, index + 1);
    if (auto* narrow = std::get_if<Narrow>(&values_); narrow && std::in_range<qint16>(value)) {
        narrow->resize(size);
        (*narrow)[index] = static_cast<qint16>(value);
    } else {
        // Must run before `size_` changes, since it copies `size_` values out of the old form. A
        // stepped series arrives here for any value, a narrow one for a value such as 40000.
        Widen();
        auto& wide = std::get<Wide>(values_);
        wide.resize(size);
        wide[index] = value;
    }
    size_ = size;
    // A write at 1300 falls in block 2, so blocks 0 and 1 stay and later ones are worked out again
    // on demand.
    blocks_.resize(std::min<qint64>(std::ssize(blocks_), index / kBlockSize));
}

void ValueSeries::Append(std::vector<qint16> samples) {
    if (size_ == 0) {
        size_ = std::ssize(samples);
        values_ = std::move(samples);
        return;
    }
    for (const qint16 sample : samples) {
        Set(size_, sample);
    }
}

void ValueSeries::Append(StepSeries<qint64> steps, qint64 count) {
    if (size_ == 0) {
        size_ = count;
        values_ = std::move(steps);
        return;
    }
    // The steps count from 0 whatever the series already holds, while `size_` moves on with each
    // Set().
    for (qint64 i = 0; i < count; ++i) {
        Set(size_, steps.At(i));
    }
}

ValueExtent ValueSeries::Scan(qint64 first, qint64 end) const {
    if (first >= end) {
        // The default extent has its low above its high, so including it changes nothing.
        return {};
    }
    if (const auto* narrow = std::get_if<Narrow>(&values_)) {
        return ExtentOf(std::span(*narrow).subspan(first, end - first));
    }
    if (const auto* wide = std::get_if<Wide>(&values_)) {
        return ExtentOf(std::span(*wide).subspan(first, end - first));
    }
    ValueExtent extent;
    for (const auto& step : std::get<Stepped>(values_).Steps(first, end)) {
        extent.Include({step.value, step.value});
    }
    return extent;
}

void ValueSeries::Widen() {
    if (std::holds_alternative<Wide>(values_)) {
        return;
    }
    Wide wide(size_);
    for (qint64 i = 0; i < size_; ++i) {
        wide[i] = At(i);
    }
    values_ = std::move(wide);
}

}  // namespace tamsor
