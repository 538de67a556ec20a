// A processing stage: the worker thread that takes due frames out of the queue, and what it does with
// them. It is started, stopped and configured on the interface thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/capture/pipeline/event_queue.h"

namespace tamsor {

class CAdapterSource;
class CFrameFilter;
class CFrameTrigger;
class CTrafficStatistics;

// A derived class stops the stage in its destructor, since the worker calls its overrides.
class CFrameProcessorBase {
public:
    // What becomes of the frames that still wait when the stage stops.
    enum class Waiting { Keep, Destroy };

    virtual ~CFrameProcessorBase() = default;

    virtual void Start();
    // Waits for the worker, so it is not for the worker to call.
    virtual void Stop(Waiting waiting);
    bool IsRunning() const { return running_; }
    // Runs the action while the worker holds still between two frames.
    void WhilePaused(const std::function<void()>& action);

    // Asks the user interface, once in a run, to stop the capture. Any thread.
    virtual void RequestStop();

    // A stage that filters keeps copies, and takes them only while it is stopped.
    virtual void SetCaptureFilter(const CFrameFilter&) {}
    virtual void SetTrigger(const CFrameTrigger&) {}
    virtual const CFrameFilter* GetCaptureFilter() const { return nullptr; }
    virtual const CFrameTrigger* GetTrigger() const { return nullptr; }
    // Sends Ethernet frames out through the adapter, or through none. Only while the worker holds still.
    virtual void SetRetransmit(CAdapterSource*, bool /*keepProcessing*/) {}
    // Threads that decode ahead of the worker; 0 leaves all decoding to it. Only while it holds still.
    virtual void SetDecodeThreads(unsigned /*threads*/) {}

    // Updates the throughput and queue counters when a second has passed. Any thread.
    void MeasureThroughput();

protected:
    CFrameProcessorBase(CEventQueue& queue, CTrafficStatistics& statistics);

    CTrafficStatistics& GetStatistics() { return statistics_; }

    // On the worker thread. Flush is its last act.
    virtual void ProcessFrame(std::unique_ptr<CFrame> frame) = 0;
    // The due frames in order; by default one at a time. May leave the batch's frames empty. A stage
    // destroys the payload frames among them uncounted and counts the bytes of the rest.
    virtual void ProcessBatch(FrameBatch& frames);
    virtual void Flush() {}
    // For a stage that works ahead: appends the frames due next, without waiting. False when none are
    // there or the worker is to stop. On the worker.
    bool TakeAhead(FrameBatch& frames);
    // The decoder makes payload frames anew from the frames that they were reassembled from.
    static bool IsRemade(const CFrame& frame) { return frame.GetKind() == FrameKind::Payload; }
    // For the throughput.
    void CountBytes(std::uint64_t bytes) { byteCount_.fetch_add(bytes, std::memory_order_relaxed); }

private:
    void StartWorker();
    void JoinWorker();
    void FrameQueueWorker(const std::stop_token& stop);
    void HandOn(FrameBatch& frames);

    CEventQueue& queue_;
    CTrafficStatistics& statistics_;
    std::atomic<bool> running_ = false;
    std::atomic<bool> stopRequested_ = false;

    std::mutex meterMutex_;
    CEventQueue::Clock::time_point meterTime_ = CEventQueue::Clock::now();
    bool measured_ = false;
    std::atomic<std::uint64_t> byteCount_ = 0;

    // The worker's, while it runs.
    const std::stop_token* stop_ = nullptr;
    std::jthread worker_;
};

}  // namespace tamsor
