// A source whose frames are there to be fetched: those of files or of a store. Start feeds them all to
// the queue from a thread of its own, while the calling thread keeps a progress window alive.
#pragma once

#include <atomic>
#include <optional>

#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/frame_source.h"

namespace tamsor {

class CProgress;

// Paced frames are as far apart as when they were captured.
enum class Pacing { AtOnce, Paced };

class CPulledSource : public CFrameSource {
public:
    enum class Until { Queued, Processed };

    // Returns when every frame has come that far. The stage has to be running, or the queue never makes room.
    void Run(Until until);
    bool Start() final;
    // Ends the run early. Also called while Start waits, by what its progress window lets happen.
    void Stop() override { stopped_ = true; }
    bool IsStopped() const { return stopped_; }

    // Null at the end. On the feeding thread.
    virtual std::unique_ptr<CFrame> GetNextFrame() = 0;

protected:
    CPulledSource(CEventQueue& queue, Pacing pacing);

    // On the calling thread.
    virtual std::unique_ptr<CProgress> OpenProgress() = 0;
    virtual void ShowProgress(CProgress& progress) = 0;

private:
    struct PacingBase {
        FrameTime frameTime;
        CEventQueue::Clock::time_point tick;
    };

    void FeedQueue();
    void DeliverFrame(std::unique_ptr<CFrame> frame);
    std::chrono::milliseconds PacedDelay(FrameTime time);

    Pacing pacing_;
    std::atomic<bool> stopped_ = false;
    std::optional<PacingBase> pacingBase_;
    FrameBatch batch_;
};

}  // namespace tamsor
