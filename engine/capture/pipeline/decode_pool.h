// The decode threads of the processing stage. The processing worker hands them a batch of frames; they
// take runs of it and guess each frame's decode from its bytes alone, and the worker takes the guesses
// back in frame order while the threads go on with later runs. Used by the processing worker alone.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/layers/decoding/decode_guess.h"

namespace tamsor {

class CDecodeEngine;
class CSpeculativeDecoder;

class CDecodePool {
public:
    // Frames a thread takes at a time; the worker finishes them as one run.
    static constexpr std::size_t kRunSize = 32;
    // Frames in one batch at most.
    static constexpr std::size_t kMaxBatch = 4096;
    // Batches being guessed at once: the one that the caller takes and the one after it, which the
    // threads go on with as they run out of the first instead of waiting to be woken for it.
    static constexpr std::uint32_t kBatchesInFlight = 2;

    CDecodePool(const CDecodeEngine& engine, unsigned threads);
    ~CDecodePool();
    CDecodePool(const CDecodePool&) = delete;
    CDecodePool& operator=(const CDecodePool&) = delete;

    // At most kMaxBatch frames; gives the batch's number. They must stay where they are until each
    // frame's guess has been taken, and every guess of a batch must have been taken before the batch
    // after the next one is submitted.
    std::uint32_t Submit(std::span<const std::unique_ptr<CFrame>> frames);
    // Waits for the guesses of the run that begins at this place in the batch and gives them in place,
    // for the caller to move out before the slot of the batch comes round again. A run that no thread
    // has begun yet, the caller guesses itself, rather than wait for a thread to wake; while a thread
    // is still at the run, the caller guesses the later runs of the batch that none has begun.
    std::span<DecodeGuess> TakeRun(std::uint32_t batch, std::size_t first);

private:
    // What a thread needs of a batch, copied under the lock.
    struct Batch {
        std::uint32_t number = 0;
        std::span<const std::unique_ptr<CFrame>> frames;
    };
    // The state of one batch in flight; a batch takes the slot of its number.
    struct Slot {
        std::span<const std::unique_ptr<CFrame>> frames;
        // As many as the largest batch so far, each made once: each guess is used where it lies and
        // assigned anew for a later batch, instead of thousands being made and destroyed on the worker.
        std::vector<DecodeGuess> guesses;
        // Never reallocated: a thread may still be telling of its last run when the slot is used again.
        std::array<std::atomic<std::uint32_t>, kMaxBatch / kRunSize> runsDone{};
        // The batch's number in the high half and its next run in the low one, so that a thread still
        // busy with an earlier batch never claims a run of the one that took its slot.
        std::atomic<std::uint64_t> nextRun = 0;
    };

    void Work(const std::stop_token& stop);
    // The next run of the batch, or false once the batch has none left or another has its slot.
    bool ClaimRun(const Batch& batch, std::uint32_t& run);
    void GuessRun(CSpeculativeDecoder& decoder, const Batch& batch, std::uint32_t run);
    Slot& SlotOf(std::uint32_t batch) { return slots_[batch % kBatchesInFlight]; }

    const CDecodeEngine& engine_;
    // The caller's, for the runs that it takes on itself.
    std::unique_ptr<CSpeculativeDecoder> callerDecoder_;
    std::mutex mutex_;
    std::condition_variable_any submitted_;
    // The number of the last batch submitted, and the threads that wait for a later one; under the lock.
    std::uint32_t lastBatch_ = 0;
    unsigned idleThreads_ = 0;
    std::array<Slot, kBatchesInFlight> slots_;
    // The threads asked for; they are started as batches come that need them.
    unsigned threadCount_ = 0;
    std::vector<std::jthread> threads_;
};

}  // namespace tamsor
