#include "engine/capture/pipeline/event_queue.h"

namespace tamsor {
namespace {

// Large enough to make the lock rare, small enough for a stop to be prompt.
constexpr std::size_t kMaxBatchSize = 4096;

}  // namespace

CEventQueue::Clock::time_point CEventQueue::Insert(std::unique_ptr<CFrame> frame, FrameTime key,
                                                   std::chrono::milliseconds delay) {
    const Clock::time_point due = Clock::now() + delay;
    const std::lock_guard lock(mutex_);
    if (Link({std::move(frame), key, due})) {
        firstChanged_.notify_one();
    }
    return due;
}

void CEventQueue::InsertBatch(FrameBatch& frames) {
    const std::lock_guard lock(mutex_);
    for (auto& frame : frames) {
        Link({std::move(frame), {}, {}});
    }
    frames.clear();
    firstChanged_.notify_one();
}

bool CEventQueue::WaitForRoom(std::size_t limit, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return progressMade_.wait_for(lock, timeout, [&] { return GetCount() <= limit; });
}

bool CEventQueue::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return progressMade_.wait_for(lock, timeout, [this] { return GetCount() == 0 && !batchInHand_; });
}

bool CEventQueue::TakeDue(FrameBatch& frames, const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    batchInHand_ = false;
    progressMade_.notify_all();
    while (firstChanged_.wait(lock, stop, [this] { return GetCount() != 0; }) && !stop.stop_requested()) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = First().due;
        if (due > now) {
            firstChanged_.wait_until(lock, stop, due, [&] { return GetCount() == 0 || First().due != due; });
            continue;
        }
        while (frames.size() < kMaxBatchSize && GetCount() != 0 && First().due <= now) {
            frames.push_back(UnlinkFirst());
        }
        batchInHand_ = true;
        return true;
    }
    return false;
}

FrameBatch CEventQueue::TakeAll() {
    FrameBatch frames;
    const std::lock_guard lock(mutex_);
    while (GetCount() != 0) {
        frames.push_back(UnlinkFirst());
    }
    progressMade_.notify_all();
    return frames;
}

bool CEventQueue::Link(Entry entry) {
    const bool first = GetCount() == 0 || entry.key < First().key;
    if (inOrder_.empty() || entry.key >= inOrder_.back().key) {
        inOrder_.push_back(std::move(entry));
    } else {
        overtakers_.emplace(entry.key, std::move(entry));
    }
    count_.store(GetCount() + 1, std::memory_order_relaxed);
    return first;
}

// An overtaker came after every ordered entry with the same key, and leaves before the last of them all.
bool CEventQueue::OvertakerIsFirst() const {
    return !overtakers_.empty() && overtakers_.begin()->first < inOrder_.front().key;
}

const CEventQueue::Entry& CEventQueue::First() const {
    return OvertakerIsFirst() ? overtakers_.begin()->second : inOrder_.front();
}

std::unique_ptr<CFrame> CEventQueue::UnlinkFirst() {
    count_.store(GetCount() - 1, std::memory_order_relaxed);
    if (OvertakerIsFirst()) {
        return std::move(overtakers_.extract(overtakers_.begin()).mapped().frame);
    }
    std::unique_ptr<CFrame> frame = std::move(inOrder_.front().frame);
    inOrder_.pop_front();
    return frame;
}

}  // namespace tamsor
