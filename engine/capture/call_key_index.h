// For each call identifier, the numbers of the stored frames whose messages carry it, and for each port
// the frames that announce media there: a call build fetches the frames of its own call instead of
// every signalling frame of its window. Only layers that know their call identifier when they are stored
// take part; about four bytes for each of their frames. Identifiers are found by their hash in a flat
// table and then compared as text, so two identifiers of one hash stay apart. The processing worker adds
// while any thread asks.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/base/flat_hash_table.h"
#include "engine/layers/layer.h"

namespace tamsor {

class CCallKeyIndex {
public:
    // It may run this many frames beyond what the store keeps before it is worth cutting.
    static constexpr std::size_t kSlack = 1024;

    // The frames of some layer types that carry one of the call identifiers, or announce media on one
    // of the ports.
    class Selection {
    public:
        explicit Selection(std::vector<LayerTypeId> types) : types_(std::move(types)) {}

        void AddCallId(std::string_view callId);
        void AddAnnouncedPort(std::uint16_t port);

    private:
        friend class CCallKeyIndex;

        std::vector<LayerTypeId> types_;
        std::vector<std::string> callIds_;
        std::vector<std::uint64_t> callIdHashes_;  // of callIds_, place by place
        std::vector<std::uint16_t> ports_;         // each once
    };

    // In the order in which the frames are numbered, each frame once, whether it has a key or not.
    void Add(const CLayer& layer);
    // The same for a run of layers, under one lock.
    void Add(std::span<const LayerHandle> layers);
    // Forgets the frames that the store no longer keeps.
    void DropBefore(FrameNumber first);
    // Numbering restarts at 0. A capture's identifiers are freed on a thread of their own.
    void Clear();

    // The first or last selected frame of the range; kNoFrame when there is none.
    FrameNumber FindFirst(FrameRange range, const Selection& selection) const;
    FrameNumber FindLast(FrameRange range, const Selection& selection) const;

private:
    using Numbers = std::vector<FrameNumber>;

    struct CallIdEntry {
        std::uint64_t hash = 0;
        // The identifier's place in TypeKeys::callIds.
        std::uint32_t textOffset = 0;
        std::uint32_t textLength = 0;
        Numbers numbers;
    };

    struct TypeKeys {
        CFlatHashTable<CallIdEntry> byCallId;
        // The identifiers of byCallId one after another, so that a new call costs no block of its own.
        std::string callIds;
        // By port number, made on the first announcement.
        std::vector<Numbers> byAnnouncedPort;
    };

    void AddLocked(const CLayer& layer);
    static const CallIdEntry* FindCallId(const TypeKeys& keys, std::string_view callId, std::uint64_t hash);
    template <class Visit>
    void ForEachList(const Selection& selection, Visit visit) const;
    void ForgetDropped();

    mutable std::mutex mutex_;
    FrameNumber first_ = 0;
    FrameNumber end_ = 0;
    FrameNumber droppedSinceForgotten_ = 0;
    std::array<TypeKeys, 32> byType_;  // by LayerTypeId
    std::jthread release_;
};

}  // namespace tamsor
