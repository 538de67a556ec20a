// The processing stage of analysis mode: it decodes, filters, counts, triggers on and stores each frame,
// all on the worker thread.
#pragma once

#include <deque>
#include <optional>

#include "engine/capture/call_key_index.h"
#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"
#include "engine/capture/frame_index.h"
#include "engine/capture/pipeline/frame_processor_base.h"
#include "engine/layers/layer.h"

namespace tamsor {

class CTsqFrameProcessor final : public CFrameProcessorBase {
public:
    CTsqFrameProcessor(CEventQueue& queue, CLayerStore& store, CFrameIndex& index, CCallKeyIndex& callKeys,
                       CTrafficStatistics& statistics);
    ~CTsqFrameProcessor() override;

    // Also arms the trigger again.
    void Stop(Waiting waiting) override;
    void RequestStop() override;

    void SetCaptureFilter(const CFrameFilter& filter) override;
    void SetTrigger(const CFrameTrigger& trigger) override;
    const CFrameFilter* GetCaptureFilter() const override { return filter_ ? &*filter_ : nullptr; }
    const CFrameTrigger* GetTrigger() const override { return trigger_ ? &*trigger_ : nullptr; }
    void SetRetransmit(CAdapterSource* adapter, bool keepProcessing) override;

private:
    void ProcessFrame(std::unique_ptr<CFrame> frame) override;
    void ProcessLayer(Handle<CLayer> layer);
    // May remove extension items that do not pass.
    bool PassesFilter(CLayer& layer) const;
    void Count(const CLayer& layer);
    bool MatchesTrigger(CLayer& layer);
    void StoreTriggered(Handle<CLayer> layer);
    void Store(LayerHandle layer);

    CLayerStore& store_;
    CFrameIndex& index_;
    CCallKeyIndex& callKeys_;
    std::optional<CFrameFilter> filter_;
    std::optional<CFrameTrigger> trigger_;
    std::deque<LayerHandle> preCapture_;
    bool fired_ = false;
    std::uint64_t storedSinceMatch_ = 0;
    CAdapterSource* transmitAdapter_ = nullptr;
    bool keepProcessing_ = false;
    std::vector<Handle<CLayer>> decoded_;  // kept for its capacity
};

}  // namespace tamsor
