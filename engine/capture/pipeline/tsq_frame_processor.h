// The processing stage of analysis mode: it decodes, filters, counts, triggers on and stores each frame,
// in frame order on the worker thread. Decode threads parse the frames of a batch ahead of it; the worker
// takes what they made where its state confirms it, and decodes the rest itself.
#pragma once

#include <array>
#include <deque>
#include <optional>

#include "engine/capture/call_key_index.h"
#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"
#include "engine/capture/frame_index.h"
#include "engine/capture/pipeline/decode_pool.h"
#include "engine/capture/pipeline/frame_processor_base.h"
#include "engine/capture/pipeline/store_stage.h"
#include "engine/layers/layer.h"

namespace tamsor {

class CTsqFrameProcessor final : public CFrameProcessorBase {
public:
    // With no decode threads the worker decodes every frame itself.
    CTsqFrameProcessor(CEventQueue& queue, CLayerStore& store, CFrameIndex& index, CCallKeyIndex& callKeys,
                       CTrafficStatistics& statistics, unsigned decodeThreads = 0);
    ~CTsqFrameProcessor() override;

    // Also arms the trigger again.
    void Stop(Waiting waiting) override;
    void RequestStop() override;

    void SetCaptureFilter(const CFrameFilter& filter) override;
    void SetTrigger(const CFrameTrigger& trigger) override;
    const CFrameFilter* GetCaptureFilter() const override { return filter_ ? &*filter_ : nullptr; }
    const CFrameTrigger* GetTrigger() const override { return trigger_ ? &*trigger_ : nullptr; }
    void SetRetransmit(CAdapterSource* adapter, bool keepProcessing) override;
    void SetDecodeThreads(unsigned threads) override;

private:
    void ProcessFrame(std::unique_ptr<CFrame> frame) override;
    void ProcessBatch(FrameBatch& frames) override;
    // Returns when every kept layer is in the store.
    void Flush() override;
    // Frames of one of `batches_` that the pool was given as one of its batches.
    struct Piece {
        std::size_t owner = 0;
        std::size_t first = 0;
        std::size_t end = 0;
        std::uint32_t number = 0;
    };

    // Without the pool, or with a batch of a run or less, which costs more to hand over than to decode.
    void ProcessAlone(FrameBatch& frames);
    // The pool guesses the next batch while the worker takes this one, so that its threads go on from
    // one to the next instead of each waiting to be woken for it.
    void ProcessAhead(FrameBatch& frames);
    // The rest of the piece's batch, else the frames that came since, given to the pool.
    std::optional<Piece> NextPiece(const Piece& piece);
    Piece Submit(std::size_t owner, std::size_t first);
    // A run of the batch that the pool was given as `number`, or of a batch that it was not.
    void ProcessRun(CDecodePool* pool, std::uint32_t number, std::span<std::unique_ptr<CFrame>> batch,
                    std::size_t first, std::size_t end);
    // False when the frame was only to be sent on.
    bool Retransmit(const CFrame& frame);
    void ProcessLayer(Handle<CLayer> layer);
    // May remove extension items that do not pass.
    bool PassesFilter(CLayer& layer) const;
    void Count(const CLayer& layer);
    bool MatchesTrigger(CLayer& layer);
    void StoreTriggered(Handle<CLayer> layer);
    // Stored layers wait here until the end of the run.
    void Store(LayerHandle layer);

    std::optional<CFrameFilter> filter_;
    std::optional<CFrameTrigger> trigger_;
    std::deque<LayerHandle> preCapture_;
    bool fired_ = false;
    std::uint64_t storedSinceMatch_ = 0;
    CAdapterSource* transmitAdapter_ = nullptr;
    bool keepProcessing_ = false;
    std::unique_ptr<CDecodePool> pool_;
    CStoreStage storeStage_;
    // These are kept for their capacity.
    std::array<FrameBatch, CDecodePool::kBatchesInFlight> batches_;
    std::vector<DecodeGuess> guesses_;
    std::vector<Handle<CLayer>> decoded_;
    std::vector<LayerHandle> stored_;
};

}  // namespace tamsor
