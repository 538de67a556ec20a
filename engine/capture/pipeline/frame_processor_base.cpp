#include "engine/capture/pipeline/frame_processor_base.h"

#include "engine/base/engine_host.h"
#include "engine/base/traffic_statistics.h"

namespace tamsor {
namespace {

constexpr std::chrono::milliseconds kMeterInterval{1000};

}  // namespace

CFrameProcessorBase::CFrameProcessorBase(CEventQueue& queue, CTrafficStatistics& statistics)
    : queue_(queue), statistics_(statistics) {}

void CFrameProcessorBase::Start() {
    if (running_.exchange(true)) {
        return;
    }
    stopRequested_ = false;
    StartWorker();
}

void CFrameProcessorBase::Stop(Waiting waiting) {
    if (running_.exchange(false)) {
        JoinWorker();
    }
    if (waiting == Waiting::Destroy) {
        queue_.TakeAll();
    }
}

void CFrameProcessorBase::WhilePaused(const std::function<void()>& action) {
    if (running_) {
        JoinWorker();
    }
    action();
    if (running_) {
        StartWorker();
    }
}

void CFrameProcessorBase::RequestStop() {
    if (running_ && !stopRequested_.exchange(true)) {
        CEngineHost::Current().PostCaptureToFileStop();
    }
}

void CFrameProcessorBase::MeasureThroughput() {
    const std::lock_guard lock(meterMutex_);
    const auto now = CEventQueue::Clock::now();
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(now - meterTime_);
    if (measured_ && interval <= kMeterInterval) {
        return;
    }
    const std::uint64_t bytes = byteCount_.exchange(0);
    // Bytes a millisecond are kilobytes a second.
    statistics_.Set(TrafficCounter::Throughput, interval.count() > 0 ? bytes / interval.count() * 8 : 0);
    statistics_.Set(TrafficCounter::QueueBackup, queue_.GetCount());
    meterTime_ = now;
    measured_ = true;
}

void CFrameProcessorBase::StartWorker() {
    worker_ = std::jthread([this](const std::stop_token& stop) { FrameQueueWorker(stop); });
}

void CFrameProcessorBase::JoinWorker() {
    worker_.request_stop();
    worker_.join();
}

void CFrameProcessorBase::FrameQueueWorker(const std::stop_token& stop) {
    stop_ = &stop;
    FrameBatch frames;
    while (queue_.TakeDue(frames, stop)) {
        HandOn(frames);
    }
    Flush();
    stop_ = nullptr;
}

void CFrameProcessorBase::ProcessBatch(FrameBatch& frames) {
    for (auto& frame : frames) {
        if (IsRemade(*frame)) {
            frame.reset();
            continue;
        }
        CountBytes(frame->GetDataLength());
        ProcessFrame(std::move(frame));
    }
}

bool CFrameProcessorBase::TakeAhead(FrameBatch& frames) {
    if (stop_ == nullptr || stop_->stop_requested() || !queue_.TakeHandedOver(frames)) {
        return false;
    }
    MeasureThroughput();
    return true;
}

void CFrameProcessorBase::HandOn(FrameBatch& frames) {
    ProcessBatch(frames);
    frames.clear();
    MeasureThroughput();
}

}  // namespace tamsor
