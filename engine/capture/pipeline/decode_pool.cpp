#include "engine/capture/pipeline/decode_pool.h"

#include <algorithm>

#include "engine/layers/decoding/speculative_decoder.h"

namespace tamsor {
namespace {

constexpr unsigned kRunShift = 32;

std::size_t RunsOf(std::size_t frames) {
    return (frames + CDecodePool::kRunSize - 1) / CDecodePool::kRunSize;
}

// Batch numbers count on and may wrap.
bool IsLater(std::uint32_t batch, std::uint32_t than) {
    return static_cast<std::int32_t>(batch - than) > 0;
}

}  // namespace

CDecodePool::CDecodePool(const CDecodeEngine& engine, unsigned threads)
    : engine_(engine), callerDecoder_(std::make_unique<CSpeculativeDecoder>()), threadCount_(threads) {
    threads_.reserve(threads);
    // The room of the largest batch at once: grown batch by batch, each slot would move its guesses
    // several times over and leave the room that it grew out of behind, all of it touched. The room
    // that a load of small batches never reaches is never touched either.
    for (Slot& slot : slots_) {
        slot.guesses.reserve(kMaxBatch);
    }
}

CDecodePool::~CDecodePool() {
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
    threads_.clear();
}

std::uint32_t CDecodePool::Submit(std::span<const std::unique_ptr<CFrame>> frames) {
    frames = frames.first(std::min(frames.size(), kMaxBatch));
    const std::size_t runs = RunsOf(frames.size());
    std::uint32_t number = 0;
    unsigned idle = 0;
    {
        const std::lock_guard lock(mutex_);
        number = lastBatch_ + 1;
        Slot& slot = SlotOf(number);
        for (std::size_t run = 0; run < runs; ++run) {
            slot.runsDone[run].store(0, std::memory_order_relaxed);
        }
        if (slot.guesses.size() < frames.size()) {
            slot.guesses.resize(frames.size());
        }
        slot.frames = frames;
        slot.nextRun.store(std::uint64_t{number} << kRunShift, std::memory_order_release);
        lastBatch_ = number;
        idle = idleThreads_;
    }
    callerDecoder_->Refresh(engine_);
    // The caller takes the first run on itself, so a thread for each further one is enough. Threads
    // still busy with the batch before come to this one by themselves; only those that sleep are woken.
    // A thread is started when a batch first has a run for it: a small capture never pays for the rest.
    // One that starts now sees this batch as new and joins it without being woken.
    const std::size_t wanted = std::min<std::size_t>(runs > 0 ? runs - 1 : 0, threadCount_);
    for (std::size_t woken = 0; woken < std::min<std::size_t>(wanted, idle); ++woken) {
        submitted_.notify_one();
    }
    while (threads_.size() < wanted) {
        threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
    }
    return number;
}

std::span<DecodeGuess> CDecodePool::TakeRun(std::uint32_t batch, std::size_t first) {
    Slot& slot = SlotOf(batch);
    const auto run = static_cast<std::uint32_t>(first / kRunSize);
    std::atomic<std::uint32_t>& done = slot.runsDone[run];
    // Only the caller changes a slot's batch, so it reads it without the lock.
    const Batch taken{batch, slot.frames};
    std::uint64_t unclaimed = std::uint64_t{batch} << kRunShift | run;
    if (done.load(std::memory_order_acquire) == 0 &&
        slot.nextRun.compare_exchange_strong(unclaimed, unclaimed + 1, std::memory_order_acq_rel)) {
        GuessRun(*callerDecoder_, taken, run);
    }
    // While a thread is still at this run, the caller guesses the next one that no thread has begun
    // instead of sleeping: where the threads share too few cores to keep ahead, the caller's wait is
    // the time that the load has to spare, and the run is one that it would wait for next.
    for (std::uint32_t later = 0; done.load(std::memory_order_acquire) == 0 && ClaimRun(taken, later);) {
        GuessRun(*callerDecoder_, taken, later);
    }
    while (done.load(std::memory_order_acquire) == 0) {
        done.wait(0, std::memory_order_acquire);
    }
    const std::size_t begin = std::size_t{run} * kRunSize;
    return std::span(slot.guesses).subspan(begin, std::min(begin + kRunSize, slot.frames.size()) - begin);
}

bool CDecodePool::ClaimRun(const Batch& batch, std::uint32_t& run) {
    std::atomic<std::uint64_t>& nextRun = SlotOf(batch.number).nextRun;
    std::uint64_t next = nextRun.load(std::memory_order_acquire);
    do {
        run = static_cast<std::uint32_t>(next);
        if (next >> kRunShift != batch.number || run >= RunsOf(batch.frames.size())) {
            return false;
        }
    } while (!nextRun.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel));
    return true;
}

void CDecodePool::Work(const std::stop_token& stop) {
    CSpeculativeDecoder decoder;
    // The first batch that this thread has not yet taken runs of.
    std::uint32_t next = 1;
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            if (IsLater(next, lastBatch_)) {
                ++idleThreads_;
                const bool submitted =
                    submitted_.wait(lock, stop, [&] { return !IsLater(next, lastBatch_); });
                --idleThreads_;
                if (!submitted) {
                    return;
                }
            }
            // A thread that slept through batches goes on with the oldest one still in flight.
            const std::uint32_t oldest = lastBatch_ - (kBatchesInFlight - 1);
            batch.number = IsLater(oldest, next) ? oldest : next;
            batch.frames = SlotOf(batch.number).frames;
        }
        decoder.Refresh(engine_);
        for (std::uint32_t run = 0; ClaimRun(batch, run);) {
            GuessRun(decoder, batch, run);
        }
        next = batch.number + 1;
    }
}

void CDecodePool::GuessRun(CSpeculativeDecoder& decoder, const Batch& batch, std::uint32_t run) {
    Slot& slot = SlotOf(batch.number);
    const std::size_t first = std::size_t{run} * kRunSize;
    const std::size_t end = std::min(first + kRunSize, batch.frames.size());
    for (std::size_t index = first; index < end; ++index) {
        slot.guesses[index] = decoder.Guess(*batch.frames[index]);
    }
    slot.runsDone[run].store(1, std::memory_order_release);
    slot.runsDone[run].notify_one();
}

}  // namespace tamsor
