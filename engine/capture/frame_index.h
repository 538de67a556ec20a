// Four bytes for each stored frame, from which a search over minutes of traffic learns which frames are
// worth fetching. The decode worker adds to it while any thread asks.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>

#include "engine/layers/layer.h"

namespace tamsor {

class IpAddress;

// Which frames a search wants. It may let other frames through, but never drops a wanted one.
class FrameSelection {
public:
    FrameSelection(std::initializer_list<LayerTypeId> types);

    static FrameSelection AllButMedia();

    // The RTP packets sent to this endpoint, and the RTCP packets of its port pair.
    void AddMediaEndpoint(const IpAddress& address, std::uint16_t port);
    void AddFramesWithItems() { withItems_ = true; }

private:
    friend class CFrameIndex;

    std::uint32_t types_ = 0;  // A bit for each LayerTypeId.
    bool withItems_ = false;
    std::bitset<0x10000> endpointKeys_;
};

class CFrameIndex {
public:
    using SecondsTest = std::function<bool(std::uint32_t seconds)>;

    // It may run this many frames beyond what the store keeps before it is worth cutting.
    static constexpr std::size_t kSlack = 1024;

    // In the order in which the frames are numbered. Returns the number of frames indexed.
    std::size_t Add(const CLayer& layer);
    // Forgets the frames that the store no longer keeps.
    void DropBefore(FrameNumber first);
    // Numbering restarts at 0.
    void Clear();

    // The frames that end just before `end`, or begin with `first`, for as long as their capture
    // seconds pass the test.
    FrameRange GetRunBefore(FrameNumber end, const SecondsTest& test) const;
    FrameRange GetRunFrom(FrameNumber first, const SecondsTest& test) const;

    // The first or last selected frame of the range; kNoFrame when there is none.
    FrameNumber FindFirst(FrameRange range, const FrameSelection& selection) const;
    FrameNumber FindLast(FrameRange range, const FrameSelection& selection) const;

private:
    struct Tag {
        std::uint8_t type;
        bool hasItems;
        std::uint16_t endpointKey;  // 0 for anything but RTP and RTCP.
    };

    // Consecutive frames of one capture second; it lasts until the next begins.
    struct Second {
        FrameNumber first;
        std::uint32_t seconds;
    };

    static bool IsSelected(Tag tag, const FrameSelection& selection);

    FrameRange GetIndexedRange() const;
    FrameRange Clip(FrameRange range) const;
    std::deque<Second>::const_iterator FindSecond(FrameNumber number) const;

    mutable std::mutex mutex_;
    FrameNumber first_ = 0;
    std::deque<Tag> tags_;
    std::deque<Second> seconds_;
};

}  // namespace tamsor
