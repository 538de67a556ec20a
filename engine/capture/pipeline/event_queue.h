// The timed queue through which every frame passes on its way from a source to the processing stage.
// Any number of threads insert; one worker takes out.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "engine/layers/frame.h"

namespace tamsor {

using FrameBatch = std::vector<std::unique_ptr<CFrame>>;

// Frames leave in the order of their keys, equal keys as they came, and the first not before it is due.
// Live sources give the capture time and a delay, which lets several sources interleave; sources that
// know their order give no key.
//
// A source that feeds a file hands over batches of frames without a key, which are due at once and come
// before anything inserted after them: while nothing else waits they pass through a ring that the
// source fills and the worker empties without taking the lock, so that neither waits for the other.
class CEventQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Returns when the frame is due.
    Clock::time_point Insert(std::unique_ptr<CFrame> frame, FrameTime key, std::chrono::milliseconds delay);
    // The frames have no key and are due at once. Leaves the batch empty, and may give it the capacity of
    // one that the worker has emptied.
    void InsertBatch(FrameBatch& frames);

    // Frames waiting.
    std::size_t GetCount() const { return count_.load(std::memory_order_relaxed); }
    // Holds a producer back until no more than `limit` frames wait. False when the time ran out first.
    bool WaitForRoom(std::size_t limit, std::chrono::milliseconds timeout);
    // Whether, within the time given, nothing waits and neither the worker nor a later stage has
    // anything in hand.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // For a stage that finishes the worker's frames on a thread of its own: each part that it takes on
    // keeps the queue from looking idle until it is done. The worker begins one before it asks for more.
    void BeginLaterWork() { ++laterWork_; }
    void EndLaterWork(std::size_t parts);

    // For the worker: waits for due frames and appends some to the batch. False once a stop is requested.
    // Calling again tells the queue that the frames have been dealt with.
    bool TakeDue(FrameBatch& frames, const std::stop_token& stop);
    // For the worker, while it still deals with what TakeDue gave: appends the batches that a source has
    // handed over since, without waiting. False when there are none.
    bool TakeHandedOver(FrameBatch& frames);

    // Takes out every waiting frame, due or not.
    FrameBatch TakeAll();

private:
    struct Entry {
        std::unique_ptr<CFrame> frame;
        FrameTime key;
        Clock::time_point due;
    };

    // The batches that the ring holds; more go through the lock.
    static constexpr std::size_t kRingSlots = 64;

    // Only one thread at a time fills the ring; false when it is full or busy, or frames wait under
    // the lock, which the batch must not overtake.
    bool PushToRing(FrameBatch& frames);
    // Moves whole batches out of the ring while the frames stay within `most`, but at least one. Only
    // the worker, or a thread that drains the queue while no worker runs.
    void PopFromRing(FrameBatch& frames, std::size_t most);
    // Sequentially consistent, as the notes of who waits are, so that no wake-up is missed.
    std::size_t RingBatches() const { return ringTail_.load() - ringHead_.load(); }
    // After the ring has given or taken frames: wakes the threads that wait on the lock, if any do.
    void WakeWorker();
    void WakeProducers();

    // True when the entry became the first.
    bool Link(Entry entry);
    bool OvertakerIsFirst() const;
    const Entry& First() const;
    std::unique_ptr<CFrame> UnlinkFirst();

    std::mutex mutex_;
    std::condition_variable_any firstChanged_;
    std::condition_variable progressMade_;
    // Nearly every frame belongs at the end. Only those that do not pay for a place in a tree.
    std::deque<Entry> inOrder_;
    std::multimap<FrameTime, Entry> overtakers_;
    // The frames of both lists, written under the lock and read without it.
    std::atomic<std::size_t> linked_ = 0;
    // Those of the lists and of the ring.
    std::atomic<std::size_t> count_ = 0;
    std::atomic<bool> batchInHand_ = false;
    std::atomic<std::size_t> laterWork_ = 0;
    // Whether a thread waits on a condition that a step through the ring could fulfil.
    std::atomic<bool> workerWaits_ = false;
    std::atomic<int> producersWait_ = 0;

    std::array<FrameBatch, kRingSlots> ring_;
    std::atomic_flag ringFilling_;
    alignas(64) std::atomic<std::size_t> ringHead_ = 0;
    alignas(64) std::atomic<std::size_t> ringTail_ = 0;
};

}  // namespace tamsor
