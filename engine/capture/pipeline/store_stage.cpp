#include "engine/capture/pipeline/store_stage.h"

#include "engine/base/prefetch.h"

namespace tamsor {
namespace {

// The lines of a layer that the call keys and the frame index read: its class, its children, its frame
// and, for media, its endpoints.
constexpr std::size_t kLayerLinesRead = 3;
constexpr std::size_t kLineSize = 64;

}  // namespace

CStoreStage::CStoreStage(CEventQueue& queue, CLayerStore& store, CFrameIndex& index, CCallKeyIndex& callKeys)
    : queue_(queue), store_(store), index_(index), callKeys_(callKeys), thread_([this] { Work(); }) {}

CStoreStage::~CStoreStage() {
    stopping_ = true;
    ++wakeUps_;
    wakeUps_.notify_one();
}

void CStoreStage::Hand(std::vector<LayerHandle>& run) {
    // The stage is the slower one while the hand-over is full: it lets the worker go on once half of
    // it is stored, which wakes the worker once for many runs rather than once for each.
    if (handed_.load(std::memory_order_relaxed) - stored_.load(std::memory_order_acquire) == kSlots) {
        WaitUntilAtMost(kSlots / 2);
    }
    const std::uint32_t handed = handed_.load(std::memory_order_relaxed);
    // The slot holds a run that the stage has emptied, whose capacity the worker takes back.
    std::swap(slots_[handed % kSlots], run);
    queue_.BeginLaterWork();
    handed_.store(handed + 1);
    Wake(false);
}

void CStoreStage::StoreOrHand(std::vector<LayerHandle>& run) {
    if (handed_.load(std::memory_order_relaxed) == stored_.load(std::memory_order_acquire)) {
        Put(run);
        run.clear();
    } else {
        Hand(run);
    }
}

void CStoreStage::Drain() {
    WaitUntilAtMost(0);
}

void CStoreStage::Work() {
    std::uint32_t stored = 0;
    for (;;) {
        const std::uint32_t handed = handed_.load(std::memory_order_acquire);
        if (handed != stored) {
            // A run at a time: taking several under one lock saved the stage some work, but not the load
            // any time.
            std::vector<LayerHandle>& slot = slots_[stored % kSlots];
            Put(slot);
            slot.clear();
            stored_.store(++stored);
            if (workerWaits_ && static_cast<std::int32_t>(stored - workerWaitsFor_.load()) >= 0) {
                stored_.notify_one();
            }
            queue_.EndLaterWork(1);
            continue;
        }
        if (stopping_) {
            return;
        }
        // The worker notes the runs before it looks whether the stage sleeps, and the stage notes that it
        // sleeps before it looks at the runs: one of them sees the other.
        const std::uint32_t wakeUps = wakeUps_.load();
        stageWaits_ = true;
        if (handed_.load() == stored && !stopping_) {
            wakeUps_.wait(wakeUps);
        }
        stageWaits_ = false;
    }
}

void CStoreStage::Put(std::span<LayerHandle> layers) {
    if (layers.empty()) {
        return;
    }
    // The layers were written on the decoding threads' cores, and this is the first thread to read them:
    // asked for at once, a run's lines come in together rather than one miss after another.
    // The first line holds the count of references, which the call keys add to: asked for as a line to
    // write, it crosses between the cores once rather than once to be read and again to be written.
    for (const LayerHandle& layer : layers) {
        const auto* lines = reinterpret_cast<const char*>(&*layer);
        PrefetchForWrite(lines);
        for (std::size_t line = 1; line < kLayerLinesRead; ++line) {
            __builtin_prefetch(lines + line * kLineSize);
        }
    }
    // The call keys before the frame index, whose frames give a call's window its ends, so that a window
    // never reaches a frame that its call's keys do not wait for.
    callKeys_.Add(layers);
    const std::size_t indexed = index_.Add(layers);
    const std::size_t older = store_.Add(layers);
    if (indexed > older + CFrameIndex::kSlack) {
        const FrameNumber first = store_.GetKeptRange().first;
        index_.DropBefore(first);
        callKeys_.DropBefore(first);
    }
}

void CStoreStage::WaitUntilAtMost(std::uint32_t unstored) {
    const std::uint32_t handed = handed_.load(std::memory_order_relaxed);
    std::uint32_t stored = stored_.load(std::memory_order_acquire);
    if (handed - stored <= unstored) {
        return;
    }
    Wake(true);
    workerWaitsFor_ = handed - unstored;
    workerWaits_ = true;
    while (handed - (stored = stored_.load()) > unstored) {
        stored_.wait(stored);
    }
    workerWaits_ = false;
}

void CStoreStage::Wake(bool now) {
    if (!stageWaits_) {
        return;
    }
    const std::uint32_t waiting =
        handed_.load(std::memory_order_relaxed) - stored_.load(std::memory_order_relaxed);
    if (waiting >= (now ? 1 : kRunsPerWake)) {
        ++wakeUps_;
        wakeUps_.notify_one();
    }
}

}  // namespace tamsor
