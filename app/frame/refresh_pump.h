// Carries newly stored frames to the views: four times a second it looks for new frames, and turns each of
// their items that passes the display filter into a row. A backlog is worked off in slices, between which
// the windows stay alive; while frames keep coming, or a load runs, it looks again after every slice, and
// during a load soon after it has caught up.
// Interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "app/views/frame_list/frame_list_entry.h"

namespace tamsor {

class CFrameView;
class CTamsorUxDoc;

class CRefreshPump : public QObject {
    Q_OBJECT

public:
    CRefreshPump(CTamsorUxDoc& document, CFrameView& frameList, QObject* parent = nullptr);

    // Reads the store from its first frame again.
    void Restart();
    void Tick();
    // Leaves the ticks to the caller, until the next restart.
    void StopTimer();

    // Told of each new row of the frame list, for that node of the layer, as it is made; `callInfo` says
    // whether the node carries anything of a call. A row costs a call, not a signal.
    using RowReader = std::function<void(const EntryHandle& entry, const LayerHandle& layer,
                                         const CDecodeNode& node, bool callInfo)>;
    void SetRowReader(RowReader reader) { rowReader_ = std::move(reader); }

signals:
    // Once for the rows of the slices since the last time; the frame list shows them now.
    void SliceFinished();
    void StatisticsDue();

private:
    // False when there was no new frame.
    bool PumpSlice();
    // Has the views take in the rows made since the last time.
    void ShowNewRows();
    // While a load runs, whether the rows made since the last time are to be shown now; `caughtUp` says
    // that the pump has looked at every frame stored so far.
    bool ShowingDue(bool caughtUp) const;
    void PumpFrame(FrameNumber number, const LayerHandle& layer);
    void LookAgain(int milliseconds);
    void CountIdleTick();

    CTamsorUxDoc& document_;
    CFrameView& frameList_;
    RowReader rowReader_;
    QTimer tickTimer_;
    QTimer sliceTimer_;
    // The first frame that has not been looked at.
    FrameNumber mark_ = 0;
    unsigned ticks_ = 0;
    int idleTicks_ = 0;
    // Frames looked at whose rows the views have not taken in yet, and since when they have not.
    std::uint32_t unshownFrames_ = 0;
    QElapsedTimer sinceShown_;
    std::vector<LayerHandle> fetched_;
    // The capture times of the last frame that gave a row, and of the last that gave a row of a call.
    std::optional<std::int64_t> rowTimeBase_;
    std::optional<std::int64_t> callTimeBase_;
};

}  // namespace tamsor
