#include "engine/calls/flow/frame_walk.h"

#include <algorithm>
#include <limits>

#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kWidestWindow = std::numeric_limits<std::int32_t>::max();

const CFrameIndex& Index() {
    return CFrameDatabase::Instance().GetIndex();
}

const CCallKeyIndex& CallKeys() {
    return CFrameDatabase::Instance().GetCallKeys();
}

thread_local std::uint64_t fetches = 0;

}  // namespace

std::optional<StoredFrame> StoredFrame::Fetch(FrameNumber number) {
    ++fetches;
    LayerHandle layer = CFrameDatabase::Instance().GetStore().GetFrame(number);
    return layer ? std::optional(StoredFrame{number, std::move(layer)}) : std::nullopt;
}

std::uint64_t StoredFrame::CountFetches() {
    return fetches;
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

FrameNumber FrameWalk::NextKeyed() {
    if (!calls_) {
        return kNoFrame;
    }
    // Nothing is selected between the rest's first frame and one found before, and the rest only shrinks.
    if (!nextKeyed_ || (*nextKeyed_ != kNoFrame && !rest_.Contains(*nextKeyed_))) {
        nextKeyed_ = CallKeys().FindFirst(rest_, *calls_);
    }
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

std::optional<StoredFrame> FrameWalk::Next() {
    while (!rest_.Empty()) {
        // kNoFrame is the highest number.
        const FrameNumber number = std::min(Index().FindFirst(rest_, selection_, forward_), NextKeyed());
        rest_.first = number == kNoFrame ? rest_.end : number + 1;
        if (auto frame = StoredFrame::Fetch(number)) {
            return frame;
        }
    }
    return std::nullopt;
}

std::optional<StoredFrame> FrameWalk::Previous() {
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
