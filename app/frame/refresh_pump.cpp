#include "app/frame/refresh_pump.h"

#include <QDeadlineTimer>

#include "app/document/tamsor_ux_doc.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

constexpr int kTickMs = 250;
constexpr int kSliceMs = 16;
constexpr std::uint32_t kFramesPerClockReading = 64;
constexpr unsigned kTicksPerStatistics = 4;
constexpr int kIdleTicksUntilDone = 6;

}  // namespace

CRefreshPump::CRefreshPump(CTamsorUxDoc& document, QObject* parent) : QObject(parent), document_(document) {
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
    sliceTimer_.stop();
    tickTimer_.start(kTickMs);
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
        return false;
    }
    const QDeadlineTimer deadline(kSliceMs, Qt::PreciseTimer);
    for (mark_ = fresh.first; mark_ != fresh.end;) {
        const FrameNumber number = mark_++;
        if (const LayerHandle layer = store.GetFrame(number)) {
            PumpFrame(number, layer);
        }
        if (mark_ % kFramesPerClockReading == 0 && deadline.hasExpired()) {
            sliceTimer_.start(0);
            break;
        }
    }
    idleTicks_ = 0;
    emit FramesPumped(mark_ - fresh.first);
    return true;
}

void CRefreshPump::PumpFrame(FrameNumber number, const LayerHandle& layer) {
    const CFrameFilter& filter = document_.GetDisplayFilter().filter;
    const bool framePasses = !filter.IsEnabled() || filter.Match(*layer);
    const std::int64_t time = layer->GetTime().ToMicroseconds();
    const std::int64_t sinceRow = time - rowTimeBase_.value_or(time);
    const std::int64_t sinceCallRow = time - callTimeBase_.value_or(time);

    layer->Visit([&](const CDecodeNode& node) {
        if (framePasses || (!node.IsLayerNode() && filter.MatchItem(node))) {
            emit RowFound({number, layer, node, sinceRow, sinceCallRow});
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
