// The endpoints that signalling has announced for H.245 or T.38, each with the identifier of its call, and
// the RTP endpoints of the same signalling, which tell a fax port that carries voice too. An endpoint
// that nothing has announced or used for a call search window is forgotten, and the table holds a bounded
// number of them. Guarded by the decode engine's lock.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/flat_hash_table.h"
#include "libs/decode/ip_address.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

// One announcement of RTP, with the hashes of its places in the tables below, which the thread that made
// the note works out.
struct RtpNote {
    std::uint16_t port = 0;
    IpAddress address;
    std::string_view callId;
    std::uint64_t endpointHash = 0;
    std::uint64_t callHash = 0;

    static RtpNote Make(std::uint16_t port, const IpAddress& address, std::string_view callId);
};

std::uint64_t HashEndpoint(std::uint16_t port, const IpAddress& address);

// The announcements of RTP that one layer made, kept for another table to be told the same later. A
// call identifier is kept as its place in the bytes of the layer's frame, so that noting costs no block
// of the heap; the frame must outlive the notes. A note whose identifier the frame does not hold as it is
// (a folded header, or one that the layer composed) leaves the notes incomplete, as more notes than they
// hold do.
//
// Every frame's guess holds notes, nearly all of them none, and the processing worker moves thousands of
// guesses a batch: the notes are plain bytes without alignment, which follow the small fields of the
// guess in its first two lines.
class CRtpNotes {
public:
    // A message nearly always announces one stream.
    static constexpr std::size_t kMaxNotes = 1;

    // False when the note is not kept; the notes are then incomplete.
    bool Add(const RtpNote& note, Bytes frame);
    bool IsComplete() const { return !isOverflowed_; }
    bool IsEmpty() const { return count_ == 0; }
    // Calls `note(const RtpNote&)` for each, in the order in which they were made.
    template <class Note>
    void ForEach(Bytes frame, Note&& note) const {
        for (std::size_t index = 0; index < count_; ++index) {
            const Entry entry = ReadEntry(index);
            note(RtpNote{entry.port, entry.address,
                         AsText(frame).substr(entry.callIdOffset, entry.callIdLength), entry.endpointHash,
                         entry.callHash});
        }
    }

private:
    // Both hashes are kept: the thread that made the note has worked them out already, and hashing an
    // endpoint again on the worker would cost more than the whole of a frame's check.
    struct Entry {
        std::uint64_t endpointHash = 0;
        std::uint64_t callHash = 0;
        std::uint32_t callIdOffset = 0;
        std::uint32_t callIdLength = 0;
        std::uint16_t port = 0;
        IpAddress address;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);

    Entry ReadEntry(std::size_t index) const {
        Entry entry;
        std::memcpy(&entry, &entries_[index * sizeof(Entry)], sizeof(Entry));
        return entry;
    }
    void WriteEntry(std::size_t index, const Entry& entry) {
        std::memcpy(&entries_[index * sizeof(Entry)], &entry, sizeof(Entry));
    }

    std::uint8_t count_ = 0;
    bool isOverflowed_ = false;
    std::array<std::byte, kMaxNotes * sizeof(Entry)> entries_;
};

class CDynamicPortTable {
public:
    // An endpoint registered with this address answers for every address.
    static constexpr IpAddress kAnyAddress = IpAddress::FromIpv4(0xFFFFFFFF);
    // The default call search window: once an endpoint has been idle that long, no call build that
    // starts from a later frame reaches its announcement.
    static constexpr std::uint32_t kIdleSeconds = 180;
    // The call search window in force, for every table; an endpoint is kept at least kIdleSeconds. Any
    // thread may set it, and a table reads it as it advances.
    static void SetCallWindow(std::uint32_t seconds);
    // Beyond this, the endpoint idle longest makes room.
    static constexpr std::size_t kMaxEndpoints = 0x10000;

    // The capture time of the frame being decoded, in whole seconds; an earlier time than one seen
    // before changes nothing. Forgets the endpoints idle for the call window.
    void Advance(std::uint32_t seconds) {
        // Every frame advances, and nearly all of them within the second of the one before.
        if (seconds > now_) {
            AdvanceTo(seconds);
        }
    }

    // An endpoint that is known already keeps its protocol, and takes the new data if there is any.
    void AddDynamicPort(std::uint16_t port, const IpAddress& address, PortProtocolId protocol,
                        TransportCode transport, std::optional<std::string_view> data);
    // Finding an endpoint is using it: a fax session that lasts longer than the window keeps its port.
    // Every datagram asks about its ends, so the question also keeps the RTP announced at its ports.
    std::optional<PortProtocolId> FindDynamicPort(std::uint16_t port, const IpAddress& address,
                                                  TransportCode transport) const {
        // Nearly every datagram asks about ports that nobody announced, which the one line of the
        // port's use tells.
        PortUse& use = PortAt(port);
        use.asked = now_;
        anyAsked_ = true;
        return use.endpoints == 0 ? std::nullopt : FindAnnounced(port, address, transport);
    }
    // True when none of `ends` (each with a `port`, an `address` and a `transport`) is announced, asked
    // in turn as FindDynamicPort asks, up to the first that is.
    template <class End>
    bool AreUnannounced(std::span<const End> ends) const {
        if (ends.empty()) {
            return true;
        }
        PortUse* const ports = &PortAt(0);
        anyAsked_ = true;
        for (const End& end : ends) {
            PortUse& use = ports[end.port];
            use.asked = now_;
            if (use.endpoints != 0 && FindAnnounced(end.port, end.address, end.transport)) {
                return false;
            }
        }
        return true;
    }
    // Valid until the table changes.
    std::optional<std::string_view> GetDynamicPortData(std::uint16_t port, const IpAddress& address,
                                                       TransportCode transport) const;
    // Signalling of the call announced RTP at the endpoint, before or after anything else there.
    void NoteRtpEndpoint(std::uint16_t port, const IpAddress& address, std::string_view callId) {
        NoteRtp(RtpNote::Make(port, address, callId));
    }
    void NoteRtp(const RtpNote& note);
    // Every note from now on is written there in place of this table, for another table to be told in
    // its turn; nullptr stops that. `frame` holds the bytes that the layers being built read.
    void JournalRtpNotes(CRtpNotes* journal, Bytes frame = {}) {
        journal_ = journal;
        journalFrame_ = frame;
    }
    bool HasEndpoints() const { return !entries_.empty(); }
    // The endpoint is known, and RTP was announced at it too, or by its own call at its port (the call's
    // address may be one that an address translator replaced): a UDP datagram there may be either.
    bool IsSharedWithRtp(std::uint16_t port, const IpAddress& address, TransportCode transport) const;
    void ClearDynamicPorts();
    // Nothing announced, not even RTP that shares an endpoint: a layer that noted nothing here.
    bool IsEmpty() const {
        return entries_.empty() && rtpEndpoints_.empty() && rtpPortsByCall_.empty() && rtpWaiting_.empty();
    }

    std::size_t GetSize() const { return entries_.size(); }
    // Nothing was announced or asked: the table can start again where it is, with nothing to free.
    bool IsUnused() const { return IsEmpty() && !ports_; }

private:
    using Key = std::tuple<std::uint16_t, TransportCode, IpAddress>;
    // Least recently used first, so also in the order of the times of their last use.
    using UseOrder = std::list<Key>;
    struct Entry {
        PortProtocolId protocol;
        std::optional<std::string> data;
        std::uint32_t lastUsed = 0;
        UseOrder::iterator use;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            const auto& [port, transport, address] = key;
            return MixHash(HashEndpoint(port, address), static_cast<std::uint64_t>(transport));
        }
    };
    // Found by one probe of the hash, as every datagram at an announced port asks.
    using Entries = std::unordered_map<Key, Entry, KeyHash>;

    void AdvanceTo(std::uint32_t seconds);
    std::optional<PortProtocolId> FindAnnounced(std::uint16_t port, const IpAddress& address,
                                                TransportCode transport) const;
    Entries::iterator Find(std::uint16_t port, const IpAddress& address, TransportCode transport) const;
    void Touch(Entry& entry) const;
    void Erase(Entries::iterator entry);
    void ForgetIdleRtp();
    bool IsRtpEndpoint(std::uint16_t port, const IpAddress& address) const;
    bool IsRtpPortOfCall(std::string_view callId, std::uint16_t port) const;

    mutable Entries entries_;
    mutable UseOrder useOrder_;
    std::uint32_t now_ = 0;
    // How long an endpoint is kept idle, read from the call window as the table advances.
    std::uint32_t idleSeconds_ = kIdleSeconds;
    // RTP announcements, with the time they were last made; forgotten once neither they nor a datagram
    // at their port came for idleSeconds_. Signalling announces at the rate of its frames, so these are
    // flat tables.
    struct RtpEndpoint {
        std::uint64_t hash = 0;
        std::uint16_t port = 0;
        IpAddress address;
        std::uint32_t announced = 0;
    };
    struct RtpPortOfCall {
        std::uint64_t hash = 0;
        // The call identifier's place in rtpCallIds_.
        std::uint32_t callIdOffset = 0;
        std::uint32_t callIdLength = 0;
        std::uint16_t port = 0;
        std::uint32_t announced = 0;
    };
    mutable CFlatHashTable<RtpEndpoint> rtpEndpoints_;
    mutable CFlatHashTable<RtpPortOfCall> rtpPortsByCall_;
    mutable std::string rtpCallIds_;
    std::uint32_t rtpSwept_ = 0;
    // Notes not yet entered in the tables, in the order in which they were made. A capture of many calls
    // announces a new endpoint in nearly every message with a body, and each entry lands at a random
    // place of tables larger than the caches, while only a question about a fax port reads them. So a
    // note waits here at the cost of an append, and the waiting notes are entered together at the first
    // question, where the next notes' places can be asked for well ahead. A sweep enters only those
    // that it might forget. The notes wait only while no table could be full even were every waiting
    // note new to it, so no sweep for room and no bound on the tables depends on whether a note waits.
    struct WaitingRtp {
        std::uint64_t endpointHash = 0;
        std::uint64_t callHash = 0;
        // The call identifier's place in rtpWaitingCallIds_.
        std::uint32_t callIdOffset = 0;
        std::uint32_t callIdLength = 0;
        std::uint32_t announced = 0;
        std::uint16_t port = 0;
        IpAddress address;
    };
    mutable std::vector<WaitingRtp> rtpWaiting_;
    mutable std::string rtpWaitingCallIds_;
    // The first `count` waiting notes, in their order.
    void EnterWaitingRtp(std::size_t count = SIZE_MAX) const;
    void EnterRtp(const WaitingRtp& note, std::string_view callId) const;
    // What every datagram asks about its ports, side by side so that it costs one line of memory.
    struct PortUse {
        // When a datagram there last asked: voice that flows longer than the window, then turns to fax
        // on the same port, is still known to share it.
        std::uint32_t asked = 0;
        // Nearly every datagram asks about a port that nobody has announced.
        std::uint32_t endpoints : 24 = 0;
        // Of them, those that answer for every address, which are looked for only where there are any.
        std::uint32_t anyAddressEndpoints : 8 = 0;
    };
    static_assert(sizeof(PortUse) == 8);
    static_assert(kMaxEndpoints < 1U << 24);
    static constexpr std::size_t kPorts = 0x10000;
    struct FreePorts {
        void operator()(PortUse* ports) const { std::free(ports); }
    };
    // The array is half a megabyte, and most tables never ask: each decode thread has one for what a
    // layer announces, and a reset or a new load starts another. It is made at the first question or
    // announcement, from memory that the system gives already zeroed, so that only the pages of the
    // ports in use are ever touched.
    PortUse& PortAt(std::uint16_t port) const {
        if (!ports_) [[unlikely]] {
            MakePorts();
        }
        return ports_[port];
    }
    void MakePorts() const;
    bool HasNoEndpointsAt(std::uint16_t port) const { return !ports_ || ports_[port].endpoints == 0; }

    mutable std::unique_ptr<PortUse[], FreePorts> ports_;
    mutable bool anyAsked_ = false;
    CRtpNotes* journal_ = nullptr;
    Bytes journalFrame_;
};

}  // namespace tamsor
