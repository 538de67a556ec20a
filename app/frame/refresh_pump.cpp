#include "app/frame/refresh_pump.h"

#include <QDeadlineTimer>

#include "app/document/tamsor_ux_doc.h"
#include "app/views/frame_list/frame_view.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

constexpr int kTickMs = 250;
constexpr int kSliceMs = 16;
// While a load stores frames faster than a slice shows them, the next look comes this soon.
constexpr int kLoadLookMs = 2;
constexpr std::uint32_t kFramesPerClockReading = 64;
constexpr unsigned kTicksPerStatistics = 4;
constexpr int kIdleTicksUntilDone = 6;

double ToSeconds(std::int64_t microseconds) {
    return static_cast<double>(microseconds) / 1e6;
}

}  // namespace

CRefreshPump::CRefreshPump(CTamsorUxDoc& document, CFrameView& frameList, QObject* parent)
    : QObject(parent), document_(document), frameList_(frameList) {
    connect(&tickTimer_, &QTimer::timeout, this, &CRefreshPump::Tick);
    sliceTimer_.setSingleShot(true);
    connect(&sliceTimer_, &QTimer::timeout, this, &CRefreshPump::PumpSlice);
    Restart();
}

void CRefreshPump::Restart() {
    mark_ = 0;
    ticks_ = 0;
    idleTicks_ = 0;
    rowTimeBase_.reset();
    callTimeBase_.reset();
    tickTimer_.start(kTickMs);
    // The first frames of a load that follows are looked for at once.
    LookAgain(kSliceMs);
}

void CRefreshPump::StopTimer() {
    tickTimer_.stop();
    sliceTimer_.stop();
}

void CRefreshPump::LookAgain(int milliseconds) {
    // A backlog is always worked off; new frames are looked for early only while the pump keeps time.
    if (milliseconds == 0 || tickTimer_.isActive()) {
        sliceTimer_.start(milliseconds);
    }
}

void CRefreshPump::Tick() {
    if (!PumpSlice() && IsFileOperation(document_.GetActivity())) {
        CountIdleTick();
    }
    if (++ticks_ % kTicksPerStatistics == 0) {
        emit StatisticsDue();
    }
}

bool CRefreshPump::PumpSlice() {
    const CLayerStore& store = CFrameDatabase::Instance().GetStore();
    FrameNumber newest = mark_;
    const FrameRange fresh = store.GetNewFrameRange(newest);
    if (fresh.Empty()) {
        // A load goes on storing frames between two ticks; its rows should not wait for the next one.
        if (IsFileOperation(document_.GetActivity())) {
            LookAgain(kLoadLookMs);
        }
        return false;
    }
    const QDeadlineTimer deadline(kSliceMs, Qt::PreciseTimer);
    // Once the backlog is gone, the next look comes a slice later, or soon while a load goes on: frames
    // keep coming while they do.
    int nextLookMs = IsFileOperation(document_.GetActivity()) ? kLoadLookMs : kSliceMs;
    for (mark_ = fresh.first; mark_ != fresh.end;) {
        const FrameNumber number = mark_++;
        if (const LayerHandle layer = store.GetFrame(number)) {
            PumpFrame(number, layer);
        }
        if (mark_ % kFramesPerClockReading == 0 && deadline.hasExpired()) {
            nextLookMs = 0;
            break;
        }
    }
    LookAgain(nextLookMs);
    idleTicks_ = 0;
    frameList_.UpdateItemCount(static_cast<int>(mark_ - fresh.first));
    emit SliceFinished();
    return true;
}

void CRefreshPump::PumpFrame(FrameNumber number, const LayerHandle& layer) {
    const CFrameFilter& filter = document_.GetDisplayFilter().filter;
    const bool framePasses = !filter.IsEnabled() || filter.Match(*layer);
    const std::int64_t time = layer->GetTime().ToMicroseconds();
    const RowTimes times{ToSeconds(time), ToSeconds(time - rowTimeBase_.value_or(time)),
                         ToSeconds(time - callTimeBase_.value_or(time))};

    layer->Visit([&](const CDecodeNode& node) {
        if (framePasses || (!node.IsLayerNode() && filter.MatchItem(node))) {
            emit RowAdded(frameList_.AddFrame(number, node, times), layer, node);
            rowTimeBase_ = time;
            if (node.HasCallInfo()) {
                callTimeBase_ = time;
            }
        }
        return VisitResult::Continue;
    });
}

void CRefreshPump::CountIdleTick() {
    // Silence alone proves nothing: a filter or a trigger may be holding every frame back.
    const bool working = document_.IsInsideFileOperation() || !CFrameDatabase::Instance().IsIdle();
    idleTicks_ = working ? 0 : idleTicks_ + 1;
    if (idleTicks_ == kIdleTicksUntilDone) {
        idleTicks_ = 0;
        document_.SetDone();
    }
}

}  // namespace tamsor
