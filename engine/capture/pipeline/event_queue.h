// The timed queue through which every frame passes on its way from a source to the processing stage.
// Any number of threads insert; one worker takes out.
#pragma once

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
class CEventQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Returns when the frame is due.
    Clock::time_point Insert(std::unique_ptr<CFrame> frame, FrameTime key, std::chrono::milliseconds delay);
    // The frames have no key and are due at once. Leaves the batch empty.
    void InsertBatch(FrameBatch& frames);

    // Frames waiting.
    std::size_t GetCount() const { return count_.load(std::memory_order_relaxed); }
    // Holds a producer back until no more than `limit` frames wait. False when the time ran out first.
    bool WaitForRoom(std::size_t limit, std::chrono::milliseconds timeout);
    // Whether, within the time given, nothing waits and the worker has nothing in hand.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

    // For the worker: waits for due frames and appends some to the batch. False once a stop is requested.
    // Calling again tells the queue that the frames have been dealt with.
    bool TakeDue(FrameBatch& frames, const std::stop_token& stop);

    // Takes out every waiting frame, due or not.
    FrameBatch TakeAll();

private:
    struct Entry {
        std::unique_ptr<CFrame> frame;
        FrameTime key;
        Clock::time_point due;
    };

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
    std::atomic<std::size_t> count_ = 0;
    bool batchInHand_ = false;
};

}  // namespace tamsor
