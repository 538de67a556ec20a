// Everything that decides a graph's picture, apart from its size and its colours. Interface thread.
#pragma once

#include <QHash>

#include "controls/graph/graph_data_set.h"

namespace tamsor {

struct GraphJitter {
    // The set of this number holds the jitter of a voice file.
    static constexpr int kSet = 1;

    bool present = false;
    bool shown = false;
    QColor color = Qt::black;
    bool useMax = true;
    int max = 250;
    qint64 axisLimit = 0;
};

struct GraphModel {
    std::vector<CGraphDataSet> sets;
    QHash<int, int> sampleOffsets;  // by set number
    std::vector<GraphButton> buttons;

    QString title;
    QString labelX;
    QString labelY;
    QString description;

    qint64 limitX = 0;
    qint64 limitY = 0;
    GraphRange display;
    bool firstQuadrant = false;
    GraphParams params;

    GraphTicMarks tics;
    bool hideEndTics = false;
    bool powerOfTenTics = false;
    int ticLabelChars = 6;
    bool timeRuler = false;

    int packetsReceived = 0;
    GraphJitter jitter;

    // Null for a number that names no set.
    const CGraphDataSet* Set(int set) const {
        return set >= 0 && set < std::ssize(sets) ? &sets[set] : nullptr;
    }
    CGraphDataSet* Set(int set) { return set >= 0 && set < std::ssize(sets) ? &sets[set] : nullptr; }
};

// What is drawn over the picture, in samples. Changing it does not redraw the picture.
struct GraphOverlays {
    static constexpr int kNoTrackLine = -1;

    int trackLine = kNoTrackLine;
    int alignmentSample = 0;
    std::vector<GraphAlignmentMark> marks;
    std::optional<GraphRange> selection;
};

}  // namespace tamsor
