#include "engine/capture/pipeline/tsq_frame_processor.h"

#include <algorithm>

#include "engine/base/engine_host.h"
#include "engine/capture/sources/frame_source.h"
#include "engine/extension/extension_protocol.h"
#include "engine/layers/decoding/decode_engine.h"

namespace tamsor {
namespace {

template <class Action>
void ForEachItem(const CDecodeNode& parent, Action&& action) {
    for (CDecodeNode* item : parent.GetChildren()) {
        action(*item);
        ForEachItem(*item, action);
    }
}

}  // namespace

CTsqFrameProcessor::CTsqFrameProcessor(CEventQueue& queue, CLayerStore& store, CFrameIndex& index,
                                       CCallKeyIndex& callKeys, CTrafficStatistics& statistics)
    : CFrameProcessorBase(queue, statistics), store_(store), index_(index), callKeys_(callKeys) {}

CTsqFrameProcessor::~CTsqFrameProcessor() {
    Stop(Waiting::Keep);
}

void CTsqFrameProcessor::Stop(Waiting waiting) {
    CFrameProcessorBase::Stop(waiting);
    fired_ = false;
}

void CTsqFrameProcessor::RequestStop() {
    CEngineHost::Current().ShowMessage("Functionality NOT implemented with TsqFrameProcessor");
}

void CTsqFrameProcessor::SetCaptureFilter(const CFrameFilter& filter) {
    if (!IsRunning()) {
        filter_ = filter;
    }
}

void CTsqFrameProcessor::SetTrigger(const CFrameTrigger& trigger) {
    if (!IsRunning()) {
        trigger_ = trigger;
        preCapture_.clear();
    }
}

void CTsqFrameProcessor::SetRetransmit(CAdapterSource* adapter, bool keepProcessing) {
    transmitAdapter_ = adapter;
    keepProcessing_ = adapter && keepProcessing;
}

void CTsqFrameProcessor::ProcessFrame(std::unique_ptr<CFrame> frame) {
    if (transmitAdapter_) {
        if (frame->GetKind() == FrameKind::Ethernet) {
            transmitAdapter_->SendPacket(frame->GetData());
        }
        if (!keepProcessing_) {
            return;
        }
    }
    CDecodeEngine::Instance().DecodeFrame(std::move(frame), decoded_);
    for (Handle<CLayer>& layer : decoded_) {
        ProcessLayer(std::move(layer));
    }
    decoded_.clear();
}

void CTsqFrameProcessor::ProcessLayer(Handle<CLayer> layer) {
    if (!PassesFilter(*layer)) {
        return;
    }
    Count(*layer);
    if (trigger_ && trigger_->IsEnabled()) {
        StoreTriggered(std::move(layer));
    } else {
        Store(std::move(layer));
    }
}

bool CTsqFrameProcessor::PassesFilter(CLayer& layer) const {
    if (!filter_ || filter_->Match(layer)) {
        return true;
    }
    if (layer.GetChildren().empty()) {
        return false;
    }
    std::vector<CDecodeNode*> passed;
    std::vector<CDecodeNode*> rejected;
    for (CDecodeNode* item : layer.DetachChildren()) {
        (filter_->MatchItem(*item) ? passed : rejected).push_back(item);
    }
    DeleteMessages(rejected);
    layer.AttachChildren(std::move(passed));
    return !layer.GetChildren().empty();
}

void CTsqFrameProcessor::Count(const CLayer& layer) {
    layer.UpdateStatistics(GetStatistics());
    ForEachItem(layer, [](const CDecodeNode& item) {
        if (CExtensionProtocol* protocol = item.GetProtocol()) {
            protocol->CountMessage(&item);
        }
    });
}

bool CTsqFrameProcessor::MatchesTrigger(CLayer& layer) {
    // Every match is a firing with its own action, so none ends the walk.
    bool matched = trigger_->Match(layer);
    ForEachItem(layer, [&](CDecodeNode& item) { matched |= trigger_->MatchItem(item); });
    return matched;
}

void CTsqFrameProcessor::StoreTriggered(Handle<CLayer> layer) {
    const TriggerLimits& limits = trigger_->limits;
    if (MatchesTrigger(*layer)) {
        fired_ = true;
        storedSinceMatch_ = 0;
    }
    if (!fired_) {
        preCapture_.push_back(std::move(layer));
        if (preCapture_.size() > std::max(limits.preCaptureSize, 1u)) {
            preCapture_.pop_front();
        }
        return;
    }

    for (LayerHandle& earlier : preCapture_) {
        Store(std::move(earlier));
    }
    preCapture_.clear();
    Store(std::move(layer));

    if (limits.stopCaptureAfter != TriggerLimits::kUnlimited &&
        ++storedSinceMatch_ > limits.stopCaptureAfter) {
        fired_ = false;
        if (trigger_->IsExhausted()) {
            CEngineHost::Current().PostStopCapture();
        }
    }
}

void CTsqFrameProcessor::Store(LayerHandle layer) {
    // The index comes first, so that a search finds every frame that a reader has seen in the store.
    const std::size_t indexed = index_.Add(*layer);
    callKeys_.Add(*layer);
    const std::size_t older = store_.Add(std::move(layer));
    if (indexed > older + CFrameIndex::kSlack) {
        const FrameNumber first = store_.GetKeptRange().first;
        index_.DropBefore(first);
        callKeys_.DropBefore(first);
    }
}

}  // namespace tamsor
