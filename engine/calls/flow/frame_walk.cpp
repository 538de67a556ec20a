#include "engine/calls/flow/frame_walk.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/capture/frame_database.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kWidestWindow = std::numeric_limits<std::int32_t>::max();
// Frames fetched ahead at first, and at most.
constexpr std::size_t kFirstAhead = 8;
constexpr std::size_t kMostAhead = 1024;

const CFrameIndex& Index() {
    return CFrameDatabase::Instance().GetIndex();
}

const CCallKeyIndex& CallKeys() {
    return CFrameDatabase::Instance().GetCallKeys();
}

}  // namespace

std::optional<StoredFrame> StoredFrame::Fetch(FrameNumber number) {
    ++fetches;
    LayerHandle layer = CFrameDatabase::Instance().GetStore().GetFrame(number);
    return layer ? std::optional(StoredFrame{number, std::move(layer)}) : std::nullopt;
}

const CDecodeNode& StoredFrame::GetNode(std::uint16_t itemIndex) const {
    const CDecodeNode* node = layer->GetNode(itemIndex);
    return node ? *node : *layer;
}

Handle<CCallMessage> StoredFrame::CreateMessage(CallMessageMode mode, std::uint16_t itemIndex) const {
    Handle<CCallMessage> message = CreateCallMessage(&GetNode(itemIndex), mode);
    if (message) {
        message->frameNumber = number;
        message->time = layer->GetTime();
        if (const CRtpLayer* rtp = message->kind == CallMessageKind::Rtp && itemIndex == kLayerItemIndex
                                       ? AsRtpLayer(*layer)
                                       : nullptr) {
            message->rtpHeader = rtp->GetHeaderFields();
        }
    }
    return message;
}

SearchWindow::SearchWindow(FrameNumber anchor, FrameTime anchorTime, std::uint32_t width)
    : anchor_(anchor), seconds_(anchorTime.seconds), width_(std::min(width, kWidestWindow)) {}

SearchWindow::SearchWindow(const CCallMessage& anchor, std::uint32_t width)
    : SearchWindow(anchor.frameNumber, anchor.time, width) {}

FrameRange SearchWindow::Before() const {
    return Index().GetRunBefore(anchor_,
                                [this](std::uint32_t seconds) { return seconds_ - seconds < width_; });
}

FrameRange SearchWindow::After() const {
    return Index().GetRunFrom(anchor_ + 1,
                              [this](std::uint32_t seconds) { return seconds - seconds_ < width_; });
}

FrameRange SearchWindow::Around() const {
    const FrameRange later = Index().GetRunFrom(anchor_, [this](std::uint32_t seconds) {
        return static_cast<std::int32_t>(seconds - seconds_) < static_cast<std::int32_t>(width_);
    });
    return {Before().first, later.end};
}

FrameNumber FrameWalk::FindNextKeyed() {
    nextKeyed_ = CallKeys().FindFirst(rest_, *calls_);
    return *nextKeyed_;
}

FrameNumber FrameWalk::LastKeyed() {
    if (!calls_) {
        return kNoFrame;
    }
    if (!lastKeyed_ || (*lastKeyed_ != kNoFrame && !rest_.Contains(*lastKeyed_))) {
        lastKeyed_ = CallKeys().FindLast(rest_, *calls_);
    }
    return *lastKeyed_;
}

const StoredFrame* FrameWalk::AdvanceFar() {
    // The frame given last is no longer the caller's, so the pin may be taken anew.
    current_.Clear();
    while (!rest_.Empty()) {
        // The next frames are fetched while a few are still ahead, so that those are asked into the cache
        // as the walk comes near them rather than once it stands on them. Once the index has no more, it
        // is asked again only when the walk has used up what it holds.
        if (const std::size_t left = ahead_.size() - aheadNext_;
            left <= kLayerLookAhead && (!aheadExhausted_ || left == 0)) {
            FetchAhead();
        }
        // kNoFrame is the highest number.
        const FrameNumber selected = aheadNext_ != ahead_.size() ? aheadNumbers_[aheadNext_] : kNoFrame;
        const FrameNumber keyed = NextKeyed();
        if (keyed < selected) {
            rest_.first = keyed + 1;
            if (auto frame = StoredFrame::Fetch(keyed)) {
                return current_.Hold(std::move(*frame));
            }
            continue;
        }
        if (selected == kNoFrame) {
            rest_.first = rest_.end;
            break;
        }
        rest_.first = selected + 1;
        if (aheadNext_ + kLayerLookAhead < ahead_.size() && ahead_[aheadNext_ + kLayerLookAhead]) {
            PrefetchWholeObject(ahead_[aheadNext_ + kLayerLookAhead], sizeof(CRtpLayer));
        }
        if (aheadNext_ + kFrameLookAhead < ahead_.size() && ahead_[aheadNext_ + kFrameLookAhead]) {
            PrefetchWholeObject(&ahead_[aheadNext_ + kFrameLookAhead]->GetFrame(), sizeof(CFrame));
        }
        ++StoredFrame::fetches;
        if (const CLayer* layer = ahead_[aheadNext_++]) {
            return current_.Lend(selected, layer);
        }
    }
    // At the end nothing is lent any more, and the store need hold nothing back for this walk.
    ForgetAhead();
    pin_.Release();
    return nullptr;
}

std::optional<StoredFrame> FrameWalk::Next() {
    if (Advance()) {
        return current_.Take();
    }
    return std::nullopt;
}

void FrameWalk::FetchAhead() {
    aheadNumbers_.erase(aheadNumbers_.begin(), aheadNumbers_.begin() + aheadNext_);
    aheadNext_ = 0;
    aheadSize_ = std::clamp(aheadSize_ * 4, kFirstAhead, kMostAhead);
    // Every frame held ahead lies in the rest, and the walk stops at none before the first of them.
    const std::size_t held = aheadNumbers_.size();
    Index().FindFirst({held == 0 ? rest_.first : aheadNumbers_.back() + 1, rest_.end}, selection_, aheadSize_,
                      aheadNumbers_);
    aheadExhausted_ = aheadNumbers_.size() == held;
    // Those still ahead are lent again under the pin taken now: what the pin lent before is let go.
    ahead_.clear();
    CFrameDatabase::Instance().GetStore().LendFramesAt(aheadNumbers_, ahead_, pin_, sizeof(CRtpLayer));
}

std::optional<StoredFrame> FrameWalk::Previous() {
    // What Next fetched ahead may now lie beyond the rest.
    ForgetAhead();
    while (!rest_.Empty()) {
        FrameNumber number = Index().FindLast(rest_, selection_);
        const FrameNumber call = LastKeyed();
        number = number == kNoFrame ? call : call == kNoFrame ? number : std::max(number, call);
        rest_.end = number == kNoFrame ? rest_.first : number;
        if (auto frame = StoredFrame::Fetch(number)) {
            return frame;
        }
    }
    return std::nullopt;
}

}  // namespace tamsor
