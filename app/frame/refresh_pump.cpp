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
// Frames are taken from the store this many at a time, under one lock.
constexpr std::uint32_t kFramesPerFetch = 256;
// How far ahead of the frame in hand its successors' layers, and then their frames, are asked into the
// processor's cache, every line of what a row reads of them: the decode threads wrote them long ago, and
// a layer's frame, time and items lie on lines of their own.
constexpr std::size_t kLayerLookAhead = 16;
constexpr std::size_t kFrameLookAhead = 8;
// While a load runs on, the views take in their new rows at most this often, so that drawing them does
// not take the time the rows need: each time costs the interface thread some 10 ms, and more often the
// pump falls behind a large load for good. The last ones are shown as soon as the engine has stored them.
constexpr int kLoadShowMs = 100;
constexpr unsigned kTicksPerStatistics = 4;
constexpr int kIdleTicksUntilDone = 6;

// Asks every cache line of the object's first `size` bytes into the processor's cache.
void PrefetchLines(const void* object, std::size_t size) {
    constexpr std::size_t kLineBytes = 64;
    const auto* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += kLineBytes) {
        __builtin_prefetch(bytes + offset);
    }
    __builtin_prefetch(bytes + size - 1);
}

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
    unshownFrames_ = 0;
    sinceShown_.invalidate();
    tickTimer_.start(kTickMs);
    // The first frames of a load that follows are looked for at once: every row the engine stores before
    // the first look is one more to work off while it goes on storing.
    LookAgain(0);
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
    const bool loading = IsFileOperation(document_.GetActivity());
    if (fresh.Empty()) {
        // A load goes on storing frames between two ticks; its rows should not wait for the next one.
        if (loading) {
            LookAgain(kLoadLookMs);
        }
        if (unshownFrames_ > 0 && (!loading || ShowingDue(true))) {
            ShowNewRows();
        }
        return false;
    }
    const QDeadlineTimer deadline(kSliceMs, Qt::PreciseTimer);
    // Once the backlog is gone, the next look comes a slice later, or soon while a load goes on: frames
    // keep coming while they do.
    int nextLookMs = loading ? kLoadLookMs : kSliceMs;
    mark_ = fresh.first;
    std::vector<LayerHandle>& layers = fetched_;
    while (mark_ != fresh.end && nextLookMs != 0) {
        const FrameNumber wanted = mark_ + std::min(fresh.end - mark_, kFramesPerFetch);
        const FrameNumber first = store.GetFrames({mark_, wanted}, layers);
        if (layers.empty()) {
            // They are no longer kept, or the store was cleared, and a restart reads it anew.
            mark_ = wanted;
            continue;
        }
        mark_ = first;
        for (std::size_t place = 0; place != layers.size(); ++place) {
            if (place + kLayerLookAhead < layers.size() && layers[place + kLayerLookAhead]) {
                PrefetchLines(layers[place + kLayerLookAhead].Get(), sizeof(CLayer));
            }
            if (place + kFrameLookAhead < layers.size() && layers[place + kFrameLookAhead]) {
                PrefetchLines(&layers[place + kFrameLookAhead]->GetFrame(), sizeof(CFrame));
            }
            const FrameNumber number = mark_++;
            if (layers[place]) {
                PumpFrame(number, layers[place]);
            }
            if (mark_ % kFramesPerClockReading == 0 && deadline.hasExpired()) {
                nextLookMs = 0;
                break;
            }
        }
    }
    layers.clear();
    LookAgain(nextLookMs);
    idleTicks_ = 0;
    unshownFrames_ += mark_ - fresh.first;
    if (!loading || ShowingDue(mark_ == fresh.end)) {
        ShowNewRows();
    }
    return true;
}

bool CRefreshPump::ShowingDue(bool caughtUp) const {
    // The rows of a load that is still storing wait for a while, even when the pump has caught up with
    // it: drawing the views costs as much as thousands of rows, and a pump that drew each time it caught
    // up would fall behind the engine for it. Those of the last frames do not wait.
    return !sinceShown_.isValid() || sinceShown_.hasExpired(kLoadShowMs) ||
           (caughtUp && CFrameDatabase::Instance().IsIdle());
}

void CRefreshPump::ShowNewRows() {
    sinceShown_.start();
    frameList_.UpdateItemCount(static_cast<int>(std::exchange(unshownFrames_, 0)));
    emit SliceFinished();
}

void CRefreshPump::PumpFrame(FrameNumber number, const LayerHandle& layer) {
    const CFrameFilter& filter = document_.GetDisplayFilter().filter;
    const bool framePasses = !filter.IsEnabled() || filter.Match(*layer);
    const std::int64_t time = layer->GetTime().ToMicroseconds();
    const RowTimes times{ToSeconds(time), ToSeconds(time - rowTimeBase_.value_or(time)),
                         ToSeconds(time - callTimeBase_.value_or(time))};

    layer->Visit([&](const CDecodeNode& node) {
        if (framePasses || (!node.IsLayerNode() && filter.MatchItem(node))) {
            const bool callInfo = node.HasCallInfo();
            const EntryHandle entry = frameList_.AddFrame(number, node, times);
            if (rowReader_) {
                rowReader_(entry, layer, node, callInfo);
            }
            rowTimeBase_ = time;
            if (callInfo) {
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
