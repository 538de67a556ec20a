// Carries newly stored frames to the views: four times a second it looks for new frames, and turns each of
// their items that passes the display filter into a row. A backlog is worked off in slices, between which
// the windows stay alive. Interface thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

#include "engine/layers/layer.h"

namespace tamsor {

class CTamsorUxDoc;

// Valid during the signal that carries it.
struct PumpedRow {
    FrameNumber frameNumber;
    const LayerHandle& layer;
    const CDecodeNode& node;
    // From the last frame that gave a row, and from the last that gave a row of a call; 0 for the first.
    std::int64_t microsecondsSinceRow;
    std::int64_t microsecondsSinceCallRow;
};

class CRefreshPump : public QObject {
    Q_OBJECT

public:
    explicit CRefreshPump(CTamsorUxDoc& document, QObject* parent = nullptr);

    // Reads the store from its first frame again.
    void Restart();
    void Tick();
    // Leaves the ticks to the caller, until the next restart.
    void StopTimer() { tickTimer_.stop(); }

signals:
    void RowFound(const tamsor::PumpedRow& row);
    // Once for all the rows of a slice.
    void FramesPumped(std::uint32_t frameCount);
    void StatisticsDue();

private:
    // False when there was no new frame.
    bool PumpSlice();
    void PumpFrame(FrameNumber number, const LayerHandle& layer);
    void CountIdleTick();

    CTamsorUxDoc& document_;
    QTimer tickTimer_;
    QTimer sliceTimer_;
    // The first frame that has not been looked at.
    FrameNumber mark_ = 0;
    unsigned ticks_ = 0;
    int idleTicks_ = 0;
    std::optional<std::int64_t> rowTimeBase_;
    std::optional<std::int64_t> callTimeBase_;
};

}  // namespace tamsor
