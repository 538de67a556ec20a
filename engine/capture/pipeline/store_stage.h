// The last step of the processing stage: it puts the layers that the worker keeps into the call keys, the
// frame index and the store, in frame order, on a thread of its own, while the worker decodes on. Used by
// the processing worker alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "engine/capture/call_key_index.h"
#include "engine/capture/frame_index.h"
#include "engine/capture/pipeline/event_queue.h"
#include "engine/layers/layer.h"

namespace tamsor {

class CStoreStage {
public:
    CStoreStage(CEventQueue& queue, CLayerStore& store, CFrameIndex& index, CCallKeyIndex& callKeys);
    ~CStoreStage();
    CStoreStage(const CStoreStage&) = delete;
    CStoreStage& operator=(const CStoreStage&) = delete;

    // Takes the run and leaves the vector empty, with the capacity of one stored before. When the
    // hand-over is full, waits until half of it is stored. The queue does not look idle until the run is
    // stored. The stage's thread may wait for a few runs, which are worth its wake-up, until the batch
    // ends.
    void Hand(std::vector<LayerHandle>& run);
    // Stores on the calling thread when nothing waits in the hand-over, which saves a small batch of a
    // live capture the wake-up; otherwise hands the run over. Leaves the vector empty.
    void StoreOrHand(std::vector<LayerHandle>& run);
    // Before the worker asks for more frames: what it handed over is stored without waiting for more.
    void EndBatch() { Wake(true); }
    // Returns when every run handed over is in the store.
    void Drain();

private:
    // Runs of the processor's size: more than a decode batch, so that the worker never waits for the
    // stage to take one while it is ahead by no more than that.
    static constexpr std::uint32_t kSlots = 256;
    // Runs that make a wake-up of the stage's thread worth its cost to the worker.
    static constexpr std::uint32_t kRunsPerWake = 8;

    void Work();
    // The one place where layers enter the indexes and then the store. The indexes come first, so that
    // a search finds every frame that a reader has seen in the store.
    void Put(std::span<LayerHandle> layers);
    // On the worker: returns when no more than so many runs wait to be stored.
    void WaitUntilAtMost(std::uint32_t unstored);
    // Wakes the stage's thread if it sleeps and there is enough for it, or anything at all when `now`.
    void Wake(bool now);

    CEventQueue& queue_;
    CLayerStore& store_;
    CFrameIndex& index_;
    CCallKeyIndex& callKeys_;
    std::array<std::vector<LayerHandle>, kSlots> slots_;
    // The runs handed over (only the worker writes it) and those stored (only the stage's thread writes
    // it), both counted on, wrapping. Sequentially consistent where they meet the notes of who waits, so
    // that no wake-up is missed.
    alignas(64) std::atomic<std::uint32_t> handed_ = 0;
    alignas(64) std::atomic<std::uint32_t> stored_ = 0;
    // What the stage's thread sleeps on: counted on by whoever wakes it.
    alignas(64) std::atomic<std::uint32_t> wakeUps_ = 0;
    std::atomic<bool> stageWaits_ = false;
    std::atomic<bool> workerWaits_ = false;
    // While the worker waits: the runs stored that let it go on.
    std::atomic<std::uint32_t> workerWaitsFor_ = 0;
    std::atomic<bool> stopping_ = false;
    // Last, so that it stops before the rest goes.
    std::jthread thread_;
};

}  // namespace tamsor
