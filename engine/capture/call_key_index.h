// For each call identifier, the numbers of the stored frames whose messages carry it, for each port the
// frames that announce media there, and for each transaction or endpoint the frames that name it: a call
// build fetches the frames of its own call, and of what its rules tie to it, instead of every signalling
// frame of its window. Only layers that know these keys when they are stored take part; about four bytes
// for each key of their frames. The decode worker adds while any thread asks.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/layers/layer.h"

namespace tamsor {

// What else than the call identifier a builder ties messages by.
enum class CallTie : std::uint8_t {
    Transaction,         // a transaction id or a request's sequence number
    UnnamedTransaction,  // the same, of a message that names no call of its own
    Endpoint,            // an endpoint name, in any case
};

class CCallKeyIndex {
public:
    static constexpr std::size_t kTies = 3;

    // Ties are looked up by a hash of their text with letters folded; never 0. Two ties that share it
    // only cost a builder a frame that it looks at and leaves.
    static std::uint64_t HashTie(std::string_view text);

    // It may run this many frames beyond what the store keeps before it is worth cutting.
    static constexpr std::size_t kSlack = 1024;

    // The frames of some layer types that carry one of the call identifiers, or announce media on one
    // of the ports.
    class Selection {
    public:
        explicit Selection(std::vector<LayerTypeId> types) : types_(std::move(types)) {}

        void AddCallId(std::string_view callId);
        // Each answers whether the selection grew.
        bool AddAnnouncedPort(std::uint16_t port);
        bool AddTie(CallTie kind, std::string_view text);

    private:
        friend class CCallKeyIndex;

        std::vector<LayerTypeId> types_;
        std::vector<std::string> callIds_;
        std::vector<std::uint16_t> ports_;                     // each once
        std::vector<std::pair<CallTie, std::uint64_t>> ties_;  // each once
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

    // Looks up call identifiers by their text without making a string of it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    struct TypeKeys {
        std::unordered_map<std::string, Numbers, TextHash, std::equal_to<>> byCallId;
        // By port number, made on the first announcement.
        std::vector<Numbers> byAnnouncedPort;
        // By CallTie, then by HashTie.
        std::array<std::unordered_map<std::uint64_t, Numbers>, kTies> byTie;
    };

    void AddLocked(const CLayer& layer);
    static void AddTies(TypeKeys& keys, std::span<const std::uint64_t, kTies> ties, FrameNumber number);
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
