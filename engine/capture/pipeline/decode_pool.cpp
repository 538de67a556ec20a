#include "engine/capture/pipeline/decode_pool.h"

#include <algorithm>

#include "engine/layers/decoding/speculative_decoder.h"

namespace tamsor {
namespace {

constexpr unsigned kRunShift = 32;

std::size_t RunsOf(std::size_t frames) {
    return (frames + CDecodePool::kRunSize - 1) / CDecodePool::kRunSize;
}

}  // namespace

CDecodePool::CDecodePool(const CDecodeEngine& engine, unsigned threads)
    : engine_(engine), callerDecoder_(std::make_unique<CSpeculativeDecoder>()), threadCount_(threads) {
    threads_.reserve(threads);
}

CDecodePool::~CDecodePool() {
    for (std::jthread& thread : threads_) {
        thread.request_stop();
    }
    threads_.clear();
}

void CDecodePool::Submit(std::span<const std::unique_ptr<CFrame>> frames) {
    frames = frames.first(std::min(frames.size(), kMaxBatch));
    const std::size_t runs = RunsOf(frames.size());
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t run = 0; run < runs; ++run) {
            runsDone_[run].store(0, std::memory_order_relaxed);
        }
        callerDecoder_->Refresh(engine_);
        if (guesses_.size() < frames.size()) {
            guesses_.resize(frames.size());
        }
        batch_ = {batch_.number + 1, frames};
        nextRun_.store(std::uint64_t{batch_.number} << kRunShift, std::memory_order_release);
    }
    // The caller takes the first run on itself, so a thread for each further one is enough. A thread
    // is started when a batch first has a run for it: a small capture never pays for the rest. One that
    // starts now sees this batch as new and joins it without being woken.
    const std::size_t wanted = std::min<std::size_t>(runs > 0 ? runs - 1 : 0, threadCount_);
    for (std::size_t run = 0; run < std::min(wanted, threads_.size()); ++run) {
        submitted_.notify_one();
    }
    while (threads_.size() < wanted) {
        threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
    }
}

std::span<DecodeGuess> CDecodePool::TakeRun(std::size_t first) {
    const auto run = static_cast<std::uint32_t>(first / kRunSize);
    std::atomic<std::uint32_t>& done = runsDone_[run];
    // Only the caller changes the batch, so it reads it without the lock.
    std::uint64_t unclaimed = std::uint64_t{batch_.number} << kRunShift | run;
    if (done.load(std::memory_order_acquire) == 0 &&
        nextRun_.compare_exchange_strong(unclaimed, unclaimed + 1, std::memory_order_acq_rel)) {
        GuessRun(*callerDecoder_, batch_, run);
    }
    while (done.load(std::memory_order_acquire) == 0) {
        done.wait(0, std::memory_order_acquire);
    }
    const std::size_t begin = std::size_t{run} * kRunSize;
    return std::span(guesses_).subspan(begin, std::min(begin + kRunSize, batch_.frames.size()) - begin);
}

bool CDecodePool::ClaimRun(const Batch& batch, std::uint32_t& run) {
    std::uint64_t next = nextRun_.load(std::memory_order_acquire);
    do {
        run = static_cast<std::uint32_t>(next);
        if (next >> kRunShift != batch.number || run >= RunsOf(batch.frames.size())) {
            return false;
        }
    } while (!nextRun_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel));
    return true;
}

void CDecodePool::Work(const std::stop_token& stop) {
    CSpeculativeDecoder decoder;
    std::uint32_t seen = 0;
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            if (!submitted_.wait(lock, stop, [&] { return batch_.number != seen; })) {
                return;
            }
            batch = batch_;
            seen = batch.number;
        }
        decoder.Refresh(engine_);
        for (std::uint32_t run = 0; ClaimRun(batch, run);) {
            GuessRun(decoder, batch, run);
        }
    }
}

void CDecodePool::GuessRun(CSpeculativeDecoder& decoder, const Batch& batch, std::uint32_t run) {
    const std::size_t first = std::size_t{run} * kRunSize;
    const std::size_t end = std::min(first + kRunSize, batch.frames.size());
    for (std::size_t index = first; index < end; ++index) {
        guesses_[index] = decoder.Guess(*batch.frames[index]);
    }
    runsDone_[run].store(1, std::memory_order_release);
    runsDone_[run].notify_one();
}

}  // namespace tamsor
