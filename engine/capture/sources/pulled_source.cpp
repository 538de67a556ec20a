/*
 * Feeds the frames that GetNextFrame yields into the queue from a second thread, while the calling
 * thread shows progress until the feeding is done. Unpaced frames go in batches, paced ones singly
 * with a delay. A stop only sets a flag that ends the pacing and the waiting for room; the feeding
 * loop itself ends when GetNextFrame returns null.
 */
#include "engine/capture/sources/pulled_source.h"

#include <algorithm>
#include <future>

#include "engine/base/engine_host.h"
#include "engine/base/frame_heap.h"

namespace tamsor {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kBatchSize = 256;
// Enough to keep the worker busy, and few enough to be in the processor's cache when their turn comes.
constexpr std::size_t kMaxWaitingFrames = 8192;
constexpr milliseconds kProgressInterval{1};
constexpr milliseconds kStopCheckInterval{50};

std::int64_t WholeMilliseconds(FrameTime time) {
    return time.ToMicroseconds() / 1000;
}

}  // namespace

CPulledSource::CPulledSource(CEventQueue& queue, Pacing pacing) : CFrameSource(queue, {}), pacing_(pacing) {}

bool CPulledSource::Start() {
    Run(Until::Queued);
    return true;
}

void CPulledSource::Run(Until until) {
    const std::unique_ptr<CProgress> progress = OpenProgress();
    std::future<void> feeding = std::async(std::launch::async, [this] { FeedQueue(); });
    const auto finished = [&] {
        // The queue is asked only once the feeding is over, since before that it may be idle
        // merely between two frames.
        return feeding.wait_for(kProgressInterval) == std::future_status::ready &&
               (until == Until::Queued || GetQueue().WaitUntilIdle(kProgressInterval));
    };
    while (!finished()) {
        ShowProgress(*progress);
        if (!progress->PeekAndPump()) {
            Stop();
        }
    }
    // Rethrows here an exception that ended the feeding thread.
    feeding.get();
}

void CPulledSource::FeedQueue() {
    LeaveFrameHeapPreparationToOthers();
    while (std::unique_ptr<CFrame> frame = GetNextFrame()) {
        DeliverFrame(std::move(frame));
    }
    // The rest that filled no batch: of 600 unpaced frames, 88 are left after two batches of 256.
    GetQueue().InsertBatch(batch_);
}

void CPulledSource::DeliverFrame(std::unique_ptr<CFrame> frame) {
    if (pacing_ == Pacing::Paced && !stopped_) {
        const milliseconds delay = PacedDelay(frame->GetTime());
        GetQueue().Insert(std::move(frame), {}, delay);
    } else {
        batch_.push_back(std::move(frame));
        if (batch_.size() < kBatchSize) {
            return;
        }
        GetQueue().InsertBatch(batch_);
    }
    // Paced frames may be due much later, which must not hold up a stop.
    while (!GetQueue().WaitForRoom(kMaxWaitingFrames, kStopCheckInterval) && !stopped_) {
    }
}

milliseconds CPulledSource::PacedDelay(FrameTime time) {
    const auto now = CEventQueue::Clock::now();
    if (!pacingBase_) {
        pacingBase_ = PacingBase{time, now};
    }
    // A frame stamped 500 ms after the first and fed 120 ms after it waits 380 ms; a late one
    // waits none.
    const milliseconds offset(WholeMilliseconds(time) - WholeMilliseconds(pacingBase_->frameTime));
    return std::max(offset - std::chrono::duration_cast<milliseconds>(now - pacingBase_->tick),
                    milliseconds(0));
}

}  // namespace tamsor
