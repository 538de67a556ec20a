#include "engine/capture/pipeline/event_queue.h"

#include <algorithm>
#include <iterator>
#include <limits>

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
    if (frames.empty() || PushToRing(frames)) {
        return;
    }
    const std::lock_guard lock(mutex_);
    for (auto& frame : frames) {
        Link({std::move(frame), {}, {}});
    }
    frames.clear();
    firstChanged_.notify_one();
}

bool CEventQueue::WaitForRoom(std::size_t limit, std::chrono::milliseconds timeout) {
    if (GetCount() <= limit) {
        return true;
    }
    std::unique_lock lock(mutex_);
    ++producersWait_;
    const bool room = progressMade_.wait_for(lock, timeout, [&] { return count_.load() <= limit; });
    --producersWait_;
    return room;
}

bool CEventQueue::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    ++producersWait_;
    const bool idle = progressMade_.wait_for(
        lock, timeout, [this] { return count_.load() == 0 && !batchInHand_ && laterWork_ == 0; });
    --producersWait_;
    return idle;
}

void CEventQueue::EndLaterWork(std::size_t parts) {
    if (laterWork_.fetch_sub(parts) == parts) {
        WakeProducers();
    }
}

bool CEventQueue::TakeDue(FrameBatch& frames, const std::stop_token& stop) {
    batchInHand_ = false;
    WakeProducers();
    // Everything in the ring came before what waits under the lock, and is due.
    if (RingBatches() != 0 && !stop.stop_requested()) {
        batchInHand_ = true;
        PopFromRing(frames, kMaxBatchSize);
        WakeProducers();
        return true;
    }
    std::unique_lock lock(mutex_);
    workerWaits_ = true;
    while (firstChanged_.wait(lock, stop, [this] { return RingBatches() != 0 || linked_ != 0; }) &&
           !stop.stop_requested()) {
        if (RingBatches() != 0) {
            workerWaits_ = false;
            batchInHand_ = true;
            PopFromRing(frames, kMaxBatchSize);
            progressMade_.notify_all();
            return true;
        }
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = First().due;
        if (due > now) {
            firstChanged_.wait_until(
                lock, stop, due, [&] { return RingBatches() != 0 || linked_ == 0 || First().due != due; });
            continue;
        }
        while (frames.size() < kMaxBatchSize && linked_ != 0 && First().due <= now) {
            frames.push_back(UnlinkFirst());
        }
        workerWaits_ = false;
        batchInHand_ = true;
        progressMade_.notify_all();
        return true;
    }
    workerWaits_ = false;
    return false;
}

bool CEventQueue::TakeHandedOver(FrameBatch& frames) {
    // The ring is filled only while nothing waits under the lock, so its batches come next.
    if (RingBatches() == 0) {
        return false;
    }
    PopFromRing(frames, kMaxBatchSize);
    WakeProducers();
    return true;
}

FrameBatch CEventQueue::TakeAll() {
    FrameBatch frames;
    const std::lock_guard lock(mutex_);
    // Every batch at once: capped at the worker's size, the ring would never give up those beyond it.
    while (RingBatches() != 0) {
        PopFromRing(frames, std::numeric_limits<std::size_t>::max());
    }
    while (linked_ != 0) {
        frames.push_back(UnlinkFirst());
    }
    progressMade_.notify_all();
    return frames;
}

bool CEventQueue::PushToRing(FrameBatch& frames) {
    if (ringFilling_.test_and_set(std::memory_order_acquire)) {
        return false;
    }
    const std::size_t tail = ringTail_.load(std::memory_order_relaxed);
    const bool pushed = linked_ == 0 && tail - ringHead_.load(std::memory_order_acquire) < kRingSlots;
    if (pushed) {
        // The slot holds a batch that the worker emptied, whose capacity the source takes back.
        std::swap(ring_[tail % kRingSlots], frames);
        // Counted before the worker can see them, so that the queue never looks idle with frames in it.
        count_ += ring_[tail % kRingSlots].size();
        ringTail_.store(tail + 1);
    }
    ringFilling_.clear(std::memory_order_release);
    if (pushed) {
        WakeWorker();
    }
    return pushed;
}

void CEventQueue::PopFromRing(FrameBatch& frames, std::size_t most) {
    std::size_t head = ringHead_.load(std::memory_order_relaxed);
    const std::size_t tail = ringTail_.load(std::memory_order_acquire);
    std::size_t taken = 0;
    for (; head != tail; ++head) {
        FrameBatch& batch = ring_[head % kRingSlots];
        if (!frames.empty() && frames.size() + batch.size() > most) {
            break;
        }
        taken += batch.size();
        frames.insert(frames.end(), std::make_move_iterator(batch.begin()),
                      std::make_move_iterator(batch.end()));
        batch.clear();
    }
    ringHead_.store(head);
    count_ -= taken;
}

void CEventQueue::WakeWorker() {
    // The worker notes that it waits before it looks at the ring, and the source looks at the note after
    // it has filled the ring: one of them sees the other.
    if (workerWaits_) {
        const std::lock_guard lock(mutex_);
        firstChanged_.notify_one();
    }
}

void CEventQueue::WakeProducers() {
    if (producersWait_ != 0) {
        const std::lock_guard lock(mutex_);
        progressMade_.notify_all();
    }
}

bool CEventQueue::Link(Entry entry) {
    const bool first = linked_ == 0 || entry.key < First().key;
    if (inOrder_.empty() || entry.key >= inOrder_.back().key) {
        inOrder_.push_back(std::move(entry));
    } else {
        overtakers_.emplace(entry.key, std::move(entry));
    }
    ++linked_;
    ++count_;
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
    --linked_;
    --count_;
    if (OvertakerIsFirst()) {
        return std::move(overtakers_.extract(overtakers_.begin()).mapped().frame);
    }
    std::unique_ptr<CFrame> frame = std::move(inOrder_.front().frame);
    inOrder_.pop_front();
    return frame;
}

}  // namespace tamsor
