// The tics of a graph's axes and of its time ruler, and the texts beside them.
#pragma once

#include <vector>

#include "controls/graph/graph_model.h"

namespace tamsor {

struct GraphTic {
    double position = 0;  // an x or a y, by the axis
    QString label;
};

std::vector<GraphTic> XTics(const GraphModel& model, const Box& plot);
// Where labels collide, the earlier tic is the one to keep its label.
std::vector<GraphTic> YTics(const GraphModel& model, const Box& plot);
std::vector<GraphTic> JitterTics(const GraphModel& model, const Box& plot);
std::vector<GraphTic> TimeRulerTics(GraphRange display, const Box& plot);

// A bar's share of all packets; empty when there is nothing to show.
QString PercentageLabel(qint64 peak, int packetsReceived);
int BarWidth(GraphRange display, const Box& plot);

}  // namespace tamsor
