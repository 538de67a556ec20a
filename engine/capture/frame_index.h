// For each kind of frame, and for the media of each endpoint, the numbers of the stored frames of that
// kind in order: a search over minutes of traffic looks up the frames worth fetching instead of passing
// over the others. About four bytes for each stored frame, twelve for a media packet, which is listed
// under the endpoint it is sent to and under the one it comes from. The decode worker adds to it while
// any thread asks.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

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
    // The RTP packets sent from this endpoint, and the RTCP packets from its port pair.
    void AddMediaSource(const IpAddress& address, std::uint16_t port);
    void AddFramesWithItems() { withItems_ = true; }

private:
    friend class CFrameIndex;

    std::uint32_t types_ = 0;  // A bit for each LayerTypeId.
    bool withItems_ = false;
    std::bitset<0x10000> endpointKeys_;
    std::vector<std::uint16_t> keyList_;     // the same keys, each once
    std::vector<std::uint16_t> sourceKeys_;  // each once; a call follows few
};

class CFrameIndex {
public:
    using SecondsTest = std::function<bool(std::uint32_t seconds)>;

    // It may run this many frames beyond what the store keeps before it is worth cutting.
    static constexpr std::size_t kSlack = 1024;

    // In the order in which the frames are numbered. Returns the number of frames indexed.
    std::size_t Add(const CLayer& layer);
    // The same for several, under one lock.
    std::size_t Add(std::span<const LayerHandle> layers);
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
    // The first `limit` selected frames of the range, ascending, each once, appended to `numbers`.
    void FindFirst(FrameRange range, const FrameSelection& selection, std::size_t limit,
                   std::vector<FrameNumber>& numbers) const;

private:
    // Ascending frame numbers; those before `first_` are left until there are many.
    using Numbers = std::vector<FrameNumber>;

    // Consecutive frames of one capture second; it lasts until the next begins.
    struct Second {
        FrameNumber first;
        std::uint32_t seconds;
    };

    // Calls `visit` with each list that the selection asks for.
    template <class Visit>
    void ForEachList(const FrameSelection& selection, Visit visit) const;
    FrameRange GetIndexedRange() const;
    FrameRange Clip(FrameRange range) const;
    std::deque<Second>::const_iterator FindSecond(FrameNumber number) const;
    void ForgetDropped();

    // What a frame adds, found before the lock is taken.
    struct Entry {
        std::uint8_t type;
        bool hasItems;
        std::uint16_t endpointKey;
        std::uint16_t sourceKey;
        std::uint32_t seconds;
    };
    static Entry MakeEntry(const CLayer& layer);
    void AddLocked(const Entry& entry);

    // The lists of media packets by endpoint key. A capture meets a few thousand keys, so a key leads
    // through a table of small places to its list rather than owning a list of its own: that would be
    // 1.5 MiB of empty lists, written at the first media packet.
    class CEndpointLists {
    public:
        // Made when the key is first met; it keeps its place until the index is cleared.
        Numbers& Get(std::uint16_t key);
        // Null when the key has never been met.
        const Numbers* Find(std::uint16_t key) const;
        void ForgetBefore(FrameNumber first);

    private:
        // By key: 0 for a key not met, otherwise the place of its list plus one. Keys are never 0, so
        // every place fits.
        std::vector<std::uint16_t> places_;
        std::vector<Numbers> lists_;
    };

    mutable std::mutex mutex_;
    FrameNumber first_ = 0;
    FrameNumber end_ = 0;
    std::array<Numbers, 32> byType_;  // by LayerTypeId
    Numbers withItems_;
    // RTP and RTCP, by the key of the endpoint that they are sent to, and by that of the one they come
    // from.
    CEndpointLists byEndpoint_;
    CEndpointLists bySource_;
    std::deque<Second> seconds_;
    FrameNumber droppedSinceForgotten_ = 0;
    // Where a batch of numbers is joined with another list's, kept for the next batch.
    mutable std::vector<FrameNumber> joined_;
    // The numbers that each list gave to a batch, kept for the room they took.
    mutable std::vector<std::span<const FrameNumber>> visited_;
};

}  // namespace tamsor
