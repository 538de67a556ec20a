// The rule that turns a value into a height in the plot, shared by the data and the tics beside them.
#pragma once

#include <cmath>

#include "controls/common/box.h"

namespace tamsor {

struct ValueAxis {
    Box plot;
    qint64 limit = 0;
    // Zero lies at the bottom rather than in the middle, and negative values are drawn as zero.
    bool firstQuadrant = false;
    bool logarithmic = false;

    int Baseline() const { return firstQuadrant ? plot.bottom : (plot.top + plot.bottom) / 2; }
    int HalfHeight() const { return firstQuadrant ? plot.Height() : plot.Height() / 2; }

    // Values beyond the limit are drawn at the limit.
    double Y(double value) const {
        const double top = static_cast<double>(limit);
        const double magnitude = std::min(firstQuadrant ? value : std::abs(value), top);
        if (magnitude <= 0 || (logarithmic && magnitude <= 1)) {
            return Baseline();
        }
        const double share = logarithmic ? std::log10(magnitude) / std::log10(top) : magnitude / top;
        return Baseline() - std::copysign(share * HalfHeight(), value);
    }

    bool operator==(const ValueAxis&) const = default;
};

}  // namespace tamsor
