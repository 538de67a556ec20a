// For each call identifier, the numbers of the stored frames whose messages carry it, for each port the
// frames that announce media there, for each transaction or endpoint the frames that name it, and the
// frames whose messages may start a call or announce media at all: a call build fetches the frames of its own
// call, and of what its rules tie to it, instead of every signalling frame of its window. Only layers that
// know these keys when they are stored take part; about four bytes for each key of their frames. Identifiers
// are found by their hash in a flat table and then compared as text, so two identifiers of one hash stay
// apart. The processing worker hands the layers that it stores to a thread of the index's own, which reads
// their keys in frame order; any thread may ask, and a question waits until that thread has read what was
// handed to it before.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/background_release.h"
#include "engine/base/flat_hash_table.h"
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

    // Ties are looked up by a hash of their text with ASCII letters folded; never 0. Two ties that share it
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
        // Also every frame whose message may start a call, of whatever call.
        void AddCallStarts() { callStarts_ = true; }
        // Also every frame that announces media, anywhere.
        void AddAnnouncing() { announcing_ = true; }

    private:
        friend class CCallKeyIndex;

        std::vector<LayerTypeId> types_;
        std::vector<std::string> callIds_;
        std::vector<std::uint64_t> callIdHashes_;              // of callIds_, place by place
        std::vector<std::uint16_t> ports_;                     // each once
        std::vector<std::pair<CallTie, std::uint64_t>> ties_;  // each once
        bool callStarts_ = false;
        bool announcing_ = false;
    };

    // The index's thread reads the keys once this many frames have been handed over, or a question waits.
    static constexpr std::size_t kFramesRead = 4096;

    CCallKeyIndex();
    ~CCallKeyIndex();
    CCallKeyIndex(const CCallKeyIndex&) = delete;
    CCallKeyIndex& operator=(const CCallKeyIndex&) = delete;

    // In the order in which the frames are numbered, each frame once, whether it has a key or not.
    void Add(std::span<const LayerHandle> layers);
    // Forgets the frames that the store no longer keeps.
    void DropBefore(FrameNumber first);
    // Numbering restarts at 0; frames handed over and not yet read are forgotten too. A capture's
    // identifiers are freed on a worker, without waiting for those of an earlier clear. Clears come from
    // one thread.
    void Clear();
    // Returns when the identifiers of every clear so far are freed. From the thread that clears.
    void WaitUntilReleased() { release_.Wait(); }
    // For a process that is about to end: empties the index without destroying the identifiers, whose
    // memory the end of the process gives back whole.
    void ClearForExit();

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

    static constexpr std::size_t kPortBlockSize = 256;
    using PortBlock = std::array<Numbers, kPortBlockSize>;

    struct TypeKeys {
        CFlatHashTable<CallIdEntry> byCallId;
        // The identifiers of byCallId one after another, so that a new call costs no block of its own.
        std::string callIds;
        // By port number, in blocks of neighbouring ports, each made on the first announcement of one
        // of its ports: media ports come from a range or two, and the blocks of the rest are never made.
        std::vector<std::unique_ptr<PortBlock>> byAnnouncedPort;
        // By CallTie, then by HashTie.
        std::array<std::unordered_map<std::uint64_t, Numbers>, kTies> byTie;
        // The frames whose message may start a call, and those that announce media.
        Numbers callStarts;
        Numbers announcing;
    };

    // A layer of a type that carries call keys, with its number and its type, which the store stage has
    // asked for already.
    struct Keyed {
        FrameNumber number;
        LayerTypeId type;
        LayerHandle layer;
    };

    // What was handed over and is not yet read: layers, then where the store's frames now begin.
    struct Work {
        // Only the layers of types that carry call keys.
        std::vector<Keyed> layers;
        // One past the number of the last frame handed over, and how many were.
        FrameNumber end = 0;
        std::size_t frames = 0;
        std::optional<FrameNumber> dropBefore;
        // The count of hand-overs when this work has read them all.
        std::uint64_t through = 0;
    };

    // What a clear takes away, to be freed elsewhere.
    struct Taken {
        std::array<TypeKeys, 32> keys;
        std::deque<Work> unread;
    };

    // Empties the index and the hand-over; the caller holds both locks.
    Taken TakeAllLocked();
    void ReadHandedOver(const std::stop_token& stop);
    // Returns when the index's thread has read every hand-over before the call.
    void WaitUntilRead() const;
    void ReadLocked(std::span<const Keyed> layers);
    // Of a layer that a reader is found for; the hash of its call identifier where it is known already.
    void AddLocked(FrameNumber number, LayerTypeId type, const CLayer& layer, std::uint64_t callIdHash = 0);
    void DropBeforeLocked(FrameNumber first);
    static const CallIdEntry* FindCallId(const TypeKeys& keys, std::string_view callId, std::uint64_t hash);
    static void AddTies(TypeKeys& keys, std::span<const std::uint64_t, kTies> ties, FrameNumber number);
    template <class Visit>
    void ForEachList(const Selection& selection, Visit visit) const;
    // Waits for what was handed over, then lets pick(numbers, range kept, found) look at each selected
    // list of the part of the range that the index still holds.
    template <class Pick>
    FrameNumber Find(FrameRange range, const Selection& selection, Pick pick) const;
    void ForgetDropped();

    mutable std::mutex mutex_;
    FrameNumber first_ = 0;
    FrameNumber end_ = 0;
    FrameNumber droppedSinceForgotten_ = 0;
    std::array<TypeKeys, 32> byType_;  // by LayerTypeId
    CBackgroundRelease release_;

    // The hand-over. A thread that takes both locks takes mutex_ first.
    mutable std::mutex handOverMutex_;
    mutable std::condition_variable_any handOverChanged_;
    std::deque<Work> handedOver_;
    // In handedOver_, with those that carry no key: a layer held there holds the region of the frame
    // heap that it lives in, so the reader takes it within a few thousand frames.
    std::size_t framesHandedOver_ = 0;
    FrameNumber framesGiven_ = 0;  // since the last clear
    // Adds and cuts since the last clear, which counts one up.
    std::uint64_t handOvers_ = 0;
    std::uint64_t handOversRead_ = 0;
    std::uint64_t clears_ = 0;
    mutable int questionsWaiting_ = 0;
    // Last, so that it stops before the rest goes.
    std::jthread reader_;
};

}  // namespace tamsor
