// The small value types of the graph control's interface.
#pragma once

#include <QColor>
#include <QString>

namespace tamsor {

// Voice is loaded and measured at this rate.
constexpr int kGraphSamplesPerSecond = 8000;

struct GraphTicMarks {
    int countX = 0;
    int countY = 0;
    // Every n-th tic has a label.
    int labelEveryX = 0;
    int labelEveryY = 0;
};

struct GraphParams {
    bool bars = false;
    bool logX = false;
    bool logY = false;
};

struct GraphFeatures {
    bool drag = true;
    bool align = true;
};

// Where a graph stands among its neighbours.
enum class GraphPosition { First = 0, Last = 1, Middle = 2 };

struct GraphRange {
    qint64 min = 0;
    qint64 max = 0;

    qint64 Width() const { return max - min; }
    bool operator==(const GraphRange&) const = default;
};

struct GraphPoint {
    qint64 x = 0;
    qint64 y = 0;

    bool operator==(const GraphPoint&) const = default;
};

struct GraphButton {
    int eventId = 0;
    QString label;
};

struct GraphAlignmentMark {
    int sample = 0;
    QColor color = Qt::black;
};

}  // namespace tamsor
