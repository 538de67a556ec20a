#include "engine/capture/pipeline/tsq_frame_processor.h"

#include <algorithm>
#include <iterator>

#include "engine/base/engine_host.h"
#include "engine/base/frame_heap.h"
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
                                       CCallKeyIndex& callKeys, CTrafficStatistics& statistics,
                                       unsigned decodeThreads)
    : CFrameProcessorBase(queue, statistics), storeStage_(queue, store, index, callKeys) {
    SetDecodeThreads(decodeThreads);
}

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

void CTsqFrameProcessor::SetDecodeThreads(unsigned threads) {
    pool_ = threads != 0 ? std::make_unique<CDecodePool>(CDecodeEngine::Instance(), threads) : nullptr;
}

void CTsqFrameProcessor::ProcessFrame(std::unique_ptr<CFrame> frame) {
    FrameBatch batch;
    batch.push_back(std::move(frame));
    ProcessBatch(batch);
}

void CTsqFrameProcessor::ProcessBatch(FrameBatch& frames) {
    if (pool_ && frames.size() > CDecodePool::kRunSize) {
        ProcessAhead(frames);
    } else {
        ProcessAlone(frames);
    }
    storeStage_.EndBatch();
}

void CTsqFrameProcessor::ProcessAlone(FrameBatch& frames) {
    for (std::size_t run = 0; run < frames.size(); run += CDecodePool::kRunSize) {
        ProcessRun(nullptr, 0, frames, run, std::min(run + CDecodePool::kRunSize, frames.size()));
        if (frames.size() <= CDecodePool::kRunSize) {
            storeStage_.StoreOrHand(stored_);
        } else if (!stored_.empty()) {
            // The stage stores the run while the worker decodes the next.
            storeStage_.Hand(stored_);
        }
    }
}

void CTsqFrameProcessor::ProcessAhead(FrameBatch& frames) {
    // With the pool, the worker is the thread that the others wait for.
    LeaveFrameHeapPreparationToOthers();
    std::swap(batches_[0], frames);
    Piece piece = Submit(0, 0);
    for (;;) {
        std::optional<Piece> next;
        const auto batch = std::span(batches_[piece.owner]).subspan(piece.first, piece.end - piece.first);
        for (std::size_t run = 0; run < batch.size(); run += CDecodePool::kRunSize) {
            // Looked for before each run, as the source hands frames over while the worker works.
            if (!next) {
                next = NextPiece(piece);
            }
            ProcessRun(pool_.get(), piece.number, batch, run,
                       std::min(run + CDecodePool::kRunSize, batch.size()));
            if (!stored_.empty()) {
                storeStage_.Hand(stored_);
            }
        }
        if (!next) {
            next = NextPiece(piece);
        }
        if (!next || next->owner != piece.owner) {
            batches_[piece.owner].clear();
        }
        if (!next) {
            return;
        }
        piece = *next;
    }
}

std::optional<CTsqFrameProcessor::Piece> CTsqFrameProcessor::NextPiece(const Piece& piece) {
    if (piece.end < batches_[piece.owner].size()) {
        return Submit(piece.owner, piece.end);
    }
    const std::size_t other = (piece.owner + 1) % batches_.size();
    if (!TakeAhead(batches_[other]) || batches_[other].empty()) {
        return std::nullopt;
    }
    return Submit(other, 0);
}

CTsqFrameProcessor::Piece CTsqFrameProcessor::Submit(std::size_t owner, std::size_t first) {
    const auto frames = std::span(batches_[owner]).subspan(first);
    const std::size_t size = std::min(frames.size(), CDecodePool::kMaxBatch);
    return {owner, first, first + size, pool_->Submit(frames.first(size))};
}

void CTsqFrameProcessor::Flush() {
    storeStage_.Drain();
}

void CTsqFrameProcessor::ProcessRun(CDecodePool* pool, std::uint32_t number,
                                    std::span<std::unique_ptr<CFrame>> batch, std::size_t first,
                                    std::size_t end) {
    // The guesses first: the decode threads read the frames until their run is done.
    std::span<DecodeGuess> guesses;
    if (pool) {
        guesses = pool->TakeRun(number, first);
    } else {
        guesses_.assign(end - first, DecodeGuess());
        guesses = guesses_;
    }
    // Here rather than in a pass of its own over the batch, which would fetch every frame to the
    // worker's cache once more.
    std::uint64_t bytes = 0;
    for (std::size_t index = first; index < end; ++index) {
        if (IsRemade(*batch[index])) {
            batch[index].reset();
        } else {
            bytes += batch[index]->GetDataLength();
        }
    }
    CountBytes(bytes);
    if (transmitAdapter_) {
        for (std::size_t index = first; index < end; ++index) {
            if (batch[index] && !Retransmit(*batch[index])) {
                batch[index].reset();
            }
        }
    }
    CDecodeEngine::Instance().DecodeRun(batch.subspan(first, end - first), guesses.first(end - first),
                                        decoded_);
    if (!filter_ && !(trigger_ && trigger_->IsEnabled())) {
        // Nearly every load keeps every layer, so the run goes to the stage as it lies: what ProcessLayer
        // does to a layer that no filter or trigger holds, which this follows step for step.
        for (const Handle<CLayer>& layer : decoded_) {
            Count(*layer);
        }
        stored_.insert(stored_.end(), std::make_move_iterator(decoded_.begin()),
                       std::make_move_iterator(decoded_.end()));
    } else {
        for (Handle<CLayer>& layer : decoded_) {
            ProcessLayer(std::move(layer));
        }
    }
    decoded_.clear();
}

bool CTsqFrameProcessor::Retransmit(const CFrame& frame) {
    if (frame.GetKind() == FrameKind::Ethernet) {
        transmitAdapter_->SendPacket(frame.GetData());
    }
    return keepProcessing_;
}

// A run that no filter or trigger holds takes these steps in ProcessRun without a call for each layer:
// a step added here is added there too.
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
    return !filter_ || filter_->Match(layer) || filter_->KeepMatchingItems(layer);
}

void CTsqFrameProcessor::Count(const CLayer& layer) {
    layer.UpdateStatistics(GetStatistics());
    // Only the layers of an extension's port have items.
    if (layer.GetChildren().empty()) {
        return;
    }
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
    stored_.push_back(std::move(layer));
}

}  // namespace tamsor
