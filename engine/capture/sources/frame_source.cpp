#include "engine/capture/sources/frame_source.h"

#include <cstdio>

#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/source_names.h"

namespace tamsor {
namespace {

// Long enough for the frames of all live sources to be put in the order of their time stamps.
constexpr std::chrono::milliseconds kLiveFrameDelay{100};

}  // namespace

CFrameSource::CFrameSource(CEventQueue& queue, std::string name)
    : queue_(queue), name_(std::move(name)), sourceId_(NextSourceId()) {}

void CFrameSource::RegisterName() {
    if (!name_.empty()) {
        AddSourceName(sourceId_, name_);
    }
}

CFrameSource::Delivery CFrameSource::DeliverLiveFrame(std::unique_ptr<CFrame> frame) {
    const FrameTime time = frame->GetTime();
    // Only what waited from before the start can be stamped earlier, and it comes first. Once a frame from
    // after the start has come the test ends, so that a wall clock set back during the capture loses nothing.
    if (const std::int64_t start = startMicroseconds_.load(std::memory_order_relaxed); start != 0) {
        if (time.ToMicroseconds() < start) {
            return Delivery::BeforeStart;
        }
        startMicroseconds_.store(0, std::memory_order_relaxed);
    }
    if (queue_.GetCount() > kMaxWaitingLiveFrames) {
        droppedFrames_.fetch_add(1, std::memory_order_relaxed);
        return Delivery::Dropped;
    }
    frame->SetSourceId(sourceId_);
    queue_.Insert(std::move(frame), time, kLiveFrameDelay);
    return Delivery::Queued;
}

}  // namespace tamsor
