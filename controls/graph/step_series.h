// A value for every index that changes only now and then, kept as the places where it does.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <span>
#include <vector>

namespace tamsor {

template <class T>
class StepSeries {
public:
    struct Step {
        qint64 start = 0;
        T value{};
    };

    bool IsEmpty() const { return steps_.empty(); }
    // For a series that is complete: a trace of an hour may hold a step for every packet.
    void ShrinkToFit() { steps_.shrink_to_fit(); }

    // The value holds from `start` on. A start that is not after the last one replaces that one's value.
    void SetFrom(qint64 start, T value) {
        if (!steps_.empty() && start <= steps_.back().start) {
            steps_.back().value = value;
        } else if (steps_.empty() || steps_.back().value != value) {
            steps_.push_back({start, value});
        }
    }

    // The first step also covers what lies before it. The series must not be empty.
    T At(qint64 index) const { return Find(index)->value; }

    std::span<const Step> Steps() const { return steps_; }
    // The steps that cover the indexes from `first` up to, but not including, `end`.
    std::span<const Step> Steps(qint64 first, qint64 end) const { return {Find(first), Find(end - 1) + 1}; }

private:
    auto Find(qint64 index) const {
        return std::ranges::upper_bound(steps_.begin() + 1, steps_.end(), index, {}, &Step::start) - 1;
    }

    std::vector<Step> steps_;
};

}  // namespace tamsor
