// How call building moves through the frame database: a window of seconds gives a range of frames, and
// a walk fetches the selected frames of a range. Interface thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/capture/call_key_index.h"
#include "engine/capture/frame_index.h"
#include "engine/layers/call_message.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {

// PrefetchLines for an object whose size is known where this is inlined: bytes a line apart from the
// first one, and the last byte, fall on every line that the object touches, so no loop is left.
inline void PrefetchWholeObject(const void* object, std::size_t size) {
    constexpr std::size_t kLineBytes = 64;
    const auto* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += kLineBytes) {
        __builtin_prefetch(bytes + offset);
    }
    __builtin_prefetch(bytes + size - 1);
}

struct StoredFrame {
    FrameNumber number = kNoFrame;
    LayerHandle layer;

    // Nothing when the store does not keep that frame.
    static std::optional<StoredFrame> Fetch(FrameNumber number);
    // How many frames this thread has fetched, kept or not: what a build costs, whatever the machine.
    static std::uint64_t CountFetches() { return fetches; }
    // Counted by Fetch and by the walks.
    static inline thread_local std::uint64_t fetches = 0;

    // The item, or the layer's own node when there is no such item.
    const CDecodeNode& GetNode(std::uint16_t itemIndex) const;

    // The message of the layer or of one of its items, with this frame's number and time; empty when
    // there is none.
    Handle<CCallMessage> CreateMessage(CallMessageMode mode, std::uint16_t itemIndex = kLayerItemIndex) const;
};

// The frames less than `width` whole seconds away from an anchor frame. A frame stamped on the wrong
// side of the anchor closes that side, except where Around says otherwise.
class SearchWindow {
public:
    SearchWindow(FrameNumber anchor, FrameTime anchorTime, std::uint32_t width);
    SearchWindow(const CCallMessage& anchor, std::uint32_t width);

    // Neither holds the anchor.
    FrameRange Before() const;
    FrameRange After() const;

    // Before, the anchor and the frames after it, which here may be stamped earlier than the anchor.
    // Empty for a width of 0.
    FrameRange Around() const;

private:
    FrameNumber anchor_;
    std::uint32_t seconds_;
    std::uint32_t width_;
};

// Each step uses up the range from one end. Frames that have left the store are passed over.
class FrameWalk {
public:
    using Step = std::optional<StoredFrame> (FrameWalk::*)();  // Next or Previous.

    FrameWalk(FrameRange range, const FrameSelection& selection) : rest_(range), selection_(selection) {}
    // Also stops at the frames of those calls, and at those that announce media on a followed port.
    FrameWalk(FrameRange range, const FrameSelection& selection, CCallKeyIndex::Selection calls)
        : rest_(range), selection_(selection), calls_(std::move(calls)) {}

    std::optional<StoredFrame> Next();
    std::optional<StoredFrame> Previous();
    // Next, for a walk that reads each frame before it steps on: the frame is the walk's until the next
    // step. Null at the end.
    const StoredFrame* Advance() {
        // A step to a frame fetched ahead, well before the end of those and the next keyed frame, is the
        // step to nearly every packet of a stream: it is taken here in line, as the loop would take it.
        if (const std::size_t at = aheadNext_; !rest_.Empty() && at + kLayerLookAhead < ahead_.size() &&
                                               ahead_[at] && NextKeyed() >= aheadNumbers_[at]) {
            rest_.first = aheadNumbers_[at] + 1;
            if (const CLayer* later = ahead_[at + kLayerLookAhead]) {
                PrefetchWholeObject(later, sizeof(CRtpLayer));
            }
            if (const CLayer* later = ahead_[at + kFrameLookAhead]) {
                PrefetchWholeObject(&later->GetFrame(), sizeof(CFrame));
            }
            ++StoredFrame::fetches;
            ++aheadNext_;
            return current_.Lend(aheadNumbers_[at], ahead_[at]);
        }
        return AdvanceFar();
    }

    // The frames that Advance would give one after another next, from those fetched ahead, taken at once:
    // a run of a stream's packets costs a step for each only in the caller's loop. Each is the walk's until
    // the next step, as though Advance had given it; a frame that has left the store is null. The run ends
    // before the next keyed frame, and is empty where Advance would look further. Nothing may change what
    // the walk selects while the caller goes through the run, short of giving the rest back first.
    class Run {
    public:
        Run() = default;
        Run(std::span<const FrameNumber> numbers, std::span<const CLayer* const> layers, std::size_t size)
            : numbers_(numbers), layers_(layers), size_(size) {}

        std::size_t size() const { return size_; }
        FrameNumber GetNumber(std::size_t at) const { return numbers_[at]; }
        // Also asks the frames a few steps on into the processor's cache, as Advance does. A run ends
        // that many steps before the last frame fetched, so they are always there.
        const CLayer* GetLayer(std::size_t at) const {
            if (const CLayer* later = layers_[at + kLayerLookAhead]) {
                PrefetchWholeObject(later, sizeof(CRtpLayer));
            }
            if (const CLayer* later = layers_[at + kFrameLookAhead]) {
                PrefetchWholeObject(&later->GetFrame(), sizeof(CFrame));
            }
            return layers_[at];
        }

    private:
        std::span<const FrameNumber> numbers_;
        // All those fetched ahead from the run's first on, for the look ahead.
        std::span<const CLayer* const> layers_;
        std::size_t size_ = 0;
    };
    Run TakeRun() {
        current_.Clear();
        const std::size_t from = aheadNext_;
        if (rest_.Empty() || from + kLayerLookAhead >= ahead_.size()) {
            return {};
        }
        // As Advance, which leaves the last few to AdvanceFar, so that the next are fetched meanwhile.
        const auto numbers = aheadNumbers_.begin();
        const std::size_t end =
            std::lower_bound(numbers + from, numbers + (ahead_.size() - kLayerLookAhead), NextKeyed()) -
            numbers;
        if (end == from) {
            return {};
        }
        runFrom_ = {from, rest_.first};
        aheadNext_ = end;
        rest_.first = aheadNumbers_[end - 1] + 1;
        StoredFrame::fetches += end - from;
        return {std::span(aheadNumbers_).subspan(from, end - from), std::span(ahead_).subspan(from),
                end - from};
    }
    // The last `count` frames of the run taken last go back to the walk, which gives them again.
    void GiveBack(std::size_t count) {
        if (count == 0) {
            return;
        }
        aheadNext_ -= count;
        // The selection may grow before the walk steps on, so the rest begins after the last frame kept.
        rest_.first = aheadNext_ == runFrom_.first ? runFrom_.second : aheadNumbers_[aheadNext_ - 1] + 1;
        StoredFrame::fetches -= count;
    }

    // From now on the walk also stops at the RTP and RTCP packets of this endpoint.
    void Follow(const MediaEndpoint& endpoint) {
        ForgetAhead();
        selection_.AddMediaEndpoint(endpoint.address, endpoint.port);
        if (calls_ && calls_->AddAnnouncedPort(endpoint.port)) {
            ForgetKeyed();
        }
    }

    // From now on the walk also stops at the RTP and RTCP packets sent from this endpoint.
    void FollowReturn(const MediaEndpoint& endpoint) {
        ForgetAhead();
        selection_.AddMediaSource(endpoint.address, endpoint.port);
    }

    // From now on a keyed walk also stops at the frames that carry this tie.
    void Tie(CallTie kind, std::string_view text) {
        ForgetAhead();
        if (calls_ && calls_->AddTie(kind, text)) {
            ForgetKeyed();
        }
    }

    // Whether the walk stops only at frames of the calls and ties it was given, and at followed media.
    bool IsKeyed() const { return calls_.has_value(); }

private:
    // The fetched frames were written long ago by other threads; the builder reads a media packet's layer
    // and frame on lines of their own, asked into the processor's cache this many steps ahead.
    static constexpr std::size_t kLayerLookAhead = 8;
    static constexpr std::size_t kFrameLookAhead = 4;
    static_assert(kFrameLookAhead <= kLayerLookAhead);

    // Advance wherever the next frame is.
    const StoredFrame* AdvanceFar();
    // The nearest keyed frame at that end of the rest, kNoFrame for none. A step between media packets
    // leaves it as it was, so the walk asks the call keys again only once it has passed it.
    FrameNumber NextKeyed() {
        // Nothing is selected between the rest's first frame and one found before, and the rest only
        // shrinks.
        if (!calls_ || (nextKeyed_ && (*nextKeyed_ == kNoFrame || rest_.Contains(*nextKeyed_)))) {
            return calls_ ? *nextKeyed_ : kNoFrame;
        }
        return FindNextKeyed();
    }
    FrameNumber FindNextKeyed();
    FrameNumber LastKeyed();
    void ForgetKeyed() { nextKeyed_ = lastKeyed_ = std::nullopt; }
    // Looks up the next selected frames of the index after those fetched ahead, and fetches them together.
    void FetchAhead();
    // The selection has grown, so frames may now be selected between those fetched ahead. The pin stays
    // held, for the frame given last may be read until the next step.
    void ForgetAhead() {
        ahead_.clear();
        aheadNumbers_.clear();
        aheadNext_ = 0;
        aheadExhausted_ = false;
    }

    // What Advance gave last: a frame fetched ahead is lent under the walk's pin, a keyed frame is held.
    class CurrentFrame {
    public:
        CurrentFrame() = default;
        CurrentFrame(CurrentFrame&& other) noexcept
            : frame_(std::move(other.frame_)), lent_(std::exchange(other.lent_, false)) {}
        CurrentFrame& operator=(CurrentFrame&& other) noexcept {
            if (this != &other) {
                Clear();
                frame_ = std::move(other.frame_);
                lent_ = std::exchange(other.lent_, false);
            }
            return *this;
        }
        ~CurrentFrame() { Clear(); }

        const StoredFrame* Lend(FrameNumber number, const CLayer* layer) {
            Clear();
            frame_.number = number;
            frame_.layer = LayerHandle::Lent(layer);
            lent_ = true;
            return &frame_;
        }
        const StoredFrame* Hold(StoredFrame frame) {
            Clear();
            frame_ = std::move(frame);
            return &frame_;
        }
        // A copy holds a reference of its own.
        StoredFrame Take() {
            StoredFrame frame = frame_;
            Clear();
            return frame;
        }
        void Clear() {
            if (lent_) {
                frame_.layer.Unlend();
                lent_ = false;
            } else {
                frame_.layer = nullptr;
            }
        }

    private:
        StoredFrame frame_;
        bool lent_ = false;
    };

    FrameRange rest_;
    FrameSelection selection_;
    std::optional<CCallKeyIndex::Selection> calls_;
    CurrentFrame current_;
    std::optional<FrameNumber> nextKeyed_;
    std::optional<FrameNumber> lastKeyed_;
    // The selected frames that Next fetched ahead, from aheadNext_ on; all of them lie in the rest. A walk
    // that passes over many frames takes more at a time, a short one wastes few. They are lent under the
    // pin, which each fetch takes anew, so that a walk holds back only what leaves the store meanwhile.
    std::vector<FrameNumber> aheadNumbers_;
    std::vector<const CLayer*> ahead_;
    CLayerStore::CPin pin_;
    std::size_t aheadNext_ = 0;
    std::size_t aheadSize_ = 0;
    // Where the run taken last began among those fetched ahead, and the rest's first frame before it.
    std::pair<std::size_t, FrameNumber> runFrom_{};
    // The last look-up found no more selected frames after those held ahead.
    bool aheadExhausted_ = false;
};

}  // namespace tamsor
