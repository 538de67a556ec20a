/*
 * Turns the ranges and limits of a graph model into tic positions in the plot with their texts,
 * and works out the percentage text and the width of bars. Tics along x are spread over the
 * displayed range, while value and jitter tics share helpers that space them evenly in height and
 * put the logarithm into the number shown. Nothing is kept between calls, so the results hold only
 * for the model and plot they were made from.
 */
#include "controls/graph/graph_scales.h"

namespace tamsor {

namespace {

constexpr int kBarGap = 2;
constexpr int kRulerSlotWidth = 45;
constexpr qint64 kSamplesPerHundredth = kGraphSamplesPerSecond / 100;

// A `labelEvery` of 0 means no labels, and is tested first to keep the remainder from dividing by
// zero. The tic itself stays, with an empty text.
QString Label(int index, int labelEvery, const QString& text) {
    return labelEvery != 0 && index % labelEvery == 0 ? text : QString();
}

QString Rounded(double value) {
    return QString::number(std::floor(value + 0.5), 'f', 0);
}

// With limit 1000 and count 3, indexes 0 to 3 read 1, 10, 100, 1000 on a logarithmic axis. A limit
// of 0 has no logarithm, so it takes the linear branch.
double TicValue(const ValueAxis& axis, int index, int count) {
    const double limit = static_cast<double>(axis.limit);
    return axis.logarithmic && limit > 0 ? std::pow(10, index * std::log10(limit) / count)
                                         : index * limit / count;
}

double TicRise(const ValueAxis& axis, int index, int count) {
    return 1.0 * index * axis.HalfHeight() / count;
}

void AddPowersOfTen(std::vector<GraphTic>& tics, const ValueAxis& axis) {
    for (double value = 1; value < static_cast<double>(axis.limit); value *= 10) {
        // On a logarithmic axis 1 and -1 both fall on the baseline, so they share one tic. It goes
        // to the front because the earlier tic keeps its label.
        if (value == 1 && axis.logarithmic && !axis.firstQuadrant) {
            tics.insert(tics.begin(), {axis.Y(value), "+/-1"});
            continue;
        }
        tics.push_back({axis.Y(value), Rounded(value)});
        if (!axis.firstQuadrant) {
            tics.push_back({axis.Y(-value), Rounded(-value)});
        }
    }
}

QString Seconds(qint64 sample) {
    return QString::asprintf("%2.2fs", static_cast<double>(sample) / kGraphSamplesPerSecond);
}

}  // namespace

std::vector<GraphTic> XTics(const GraphModel& model, const Box& plot) {
    const int count = model.tics.countX;
    if (count <= 0) {
        return {};
    }
    const int first = model.hideEndTics ? 1 : 0;
    // A count of 1 still gives one tic, at the right end.
    const int last = model.hideEndTics ? std::max(count - 1, 1) : count;
    std::vector<GraphTic> tics;
    for (int i = first; i <= last; ++i) {
        const double value = model.display.min + 1.0 * i * model.display.Width() / count;
        tics.push_back(
            {plot.left + 1.0 * i * plot.Width() / count, Label(i, model.tics.labelEveryX, Rounded(value))});
    }
    return tics;
}

std::vector<GraphTic> YTics(const GraphModel& model, const Box& plot) {
    const ValueAxis axis{plot, model.limitY, model.firstQuadrant, model.params.logY};
    const int count = model.tics.countY;
    std::vector<GraphTic> tics;
    for (int i = 0; count > 0 && i <= count; ++i) {
        const double value = TicValue(axis, i, count);
        const double rise = TicRise(axis, i, count);
        tics.push_back({axis.Baseline() - rise, Label(i, model.tics.labelEveryY, Rounded(value))});
        if (i > 0 && !axis.firstQuadrant) {
            tics.push_back({axis.Baseline() + rise, Label(i, model.tics.labelEveryY, Rounded(-value))});
        }
    }
    if (model.powerOfTenTics) {
        AddPowersOfTen(tics, axis);
    }
    return tics;
}

// The jitter trace rises from the bottom of the plot whatever the voice does, and so does its axis.
std::vector<GraphTic> JitterTics(const GraphModel& model, const Box& plot) {
    const ValueAxis axis{plot, model.jitter.axisLimit, true, model.params.logY};
    const int count = model.tics.countY;
    std::vector<GraphTic> tics;
    for (int i = 1; i <= count; ++i) {
        const double value = TicValue(axis, i, count);
        tics.push_back({axis.Baseline() - TicRise(axis, i, count),
                        Label(i, model.tics.labelEveryY, value > 0 ? Rounded(value) : "100")});
    }
    if (model.powerOfTenTics) {
        AddPowersOfTen(tics, axis);
    }
    return tics;
}

std::vector<GraphTic> TimeRulerTics(GraphRange display, const Box& plot) {
    if (display.Width() <= 0) {
        return {};
    }
    const int slotCount = std::max(plot.Width() / kRulerSlotWidth, 1);
    // Steps are whole hundredths of a second: 8000 samples over 450 pixels make 10 slots and a
    // step of 800 samples. Without the lower bound of 1 a short range would give a step of 0 and
    // an endless loop.
    const qint64 step =
        std::max<qint64>(display.Width() / kSamplesPerHundredth / slotCount, 1) * kSamplesPerHundredth;

    std::vector<GraphTic> tics;
    qint64 sample = display.min;
    for (; sample <= display.max; sample += step) {
        tics.push_back(
            {plot.left + 1.0 * (sample - display.min) * plot.Width() / display.Width(), Seconds(sample)});
    }
    // A range of 0 to 40 holds only its first tic, so the right edge gets the time of the next
    // step, "< 0.01s".
    if (tics.size() <= 1) {
        tics.push_back({static_cast<double>(plot.right), "< " + Seconds(sample)});
    }
    return tics;
}

QString PercentageLabel(qint64 peak, int packetsReceived) {
    // This also rules out dividing by zero: with no packets received, a peak above 0 is already
    // too large.
    if (peak <= 0 || peak > packetsReceived) {
        return {};
    }
    const double percent = 100.0 * peak / packetsReceived;
    const int decimals = peak == packetsReceived ? 1 : percent > 1 ? 2 : 3;
    return QString::number(percent, 'f', decimals) + '%';
}

// 400 pixels for a range of 40 give 10 per sample, so bars 8 wide; crowded bars stay 1 wide and
// lose their gap.
int BarWidth(GraphRange display, const Box& plot) {
    return display.Width() > 0 ? std::max(static_cast<int>(plot.Width() / display.Width()) - kBarGap, 1) : 1;
}

}  // namespace tamsor
