// The producers of frames. Sources are made, started and stopped on the interface thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/layers/frame.h"

namespace tamsor {

class CEventQueue;

class CFrameSource {
public:
    CFrameSource(const CFrameSource&) = delete;
    CFrameSource& operator=(const CFrameSource&) = delete;
    virtual ~CFrameSource() = default;

    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // Enters the name, when there is one, in the registry of source names.
    virtual void RegisterName();

    const std::string& GetName() const { return name_; }
    std::uint32_t GetSourceId() const { return sourceId_; }
    // Frames thrown away because the queue was full.
    virtual std::uint64_t GetDroppedFrames() const { return droppedFrames_; }
    // Frames of the capture that never reached the program: those thrown away here, those the adapter
    // itself could not keep, and those that still waited when the capture stopped. Frames from before
    // the start are not among them.
    virtual std::uint64_t GetLostFrames() const { return GetDroppedFrames() + leftAtStop_; }
    // A stopped capture keeps only what has reached the store or the file: the frames of this source that
    // still waited in the queue are thrown away with the stop, and counted here.
    void CountLeftAtStop(std::uint64_t frames) { leftAtStop_.fetch_add(frames, std::memory_order_relaxed); }

    // Frames that may wait in the queue before a live frame is dropped. Every live frame waits a tenth of a
    // second, which at the 1,488,095 frames a second of a full gigabit line is 148,810 of them, and the
    // worker may fall behind by 20000 beyond that. All live sources share the queue and so the bound: a
    // board's packets are not to be crowded out by a busy adapter whose frames merely wait their turn.
    static constexpr std::size_t kMaxWaitingLiveFrames = 20000 + 148'810;

protected:
    CFrameSource(CEventQueue& queue, std::string name);

    CEventQueue& GetQueue() { return queue_; }

    enum class Delivery { Queued, BeforeStart, Dropped };
    // A capture holds what arrives from its start on: a frame stamped earlier that comes before any from
    // after it is left out, and is not lost. The time is in the clock of the source's own time stamps.
    void SetStartTime(FrameTime start) { startMicroseconds_ = start.ToMicroseconds(); }
    // For a new start: the counts of the last capture go.
    void ResetDroppedFrames() {
        droppedFrames_ = 0;
        leftAtStop_ = 0;
    }
    // For the capture thread of a live source: stamps the frame with the source's id and queues it, or
    // drops and counts it when more than kMaxWaitingLiveFrames wait.
    Delivery DeliverLiveFrame(std::unique_ptr<CFrame> frame);

private:
    CEventQueue& queue_;
    std::string name_;
    std::uint32_t sourceId_;
    std::atomic<std::uint64_t> droppedFrames_ = 0;
    std::atomic<std::uint64_t> leftAtStop_ = 0;
    std::atomic<std::int64_t> startMicroseconds_ = 0;
};

// A source that listens on a network adapter, which can also filter and send.
class CAdapterSource : public CFrameSource {
public:
    // False when the BPF text does not compile. A check changes nothing.
    virtual bool SetFilter(const std::string& bpf, bool checkOnly) = 0;
    // Why the last SetFilter refused its text, in libpcap's words.
    virtual std::string GetFilterError() const { return {}; }
    // Called on the processing worker.
    virtual bool SendPacket(std::span<const std::uint8_t> packet) = 0;
    // From now on the adapter only sends, or it would capture its own frames again.
    virtual void IgnoreReceivedPackets() = 0;

protected:
    using CFrameSource::CFrameSource;
};

}  // namespace tamsor
