#include "engine/layers/decoding/dynamic_port_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>

namespace tamsor {

std::uint64_t HashEndpoint(std::uint16_t port, const IpAddress& address) {
    // The two halves of the address as big-endian numbers: every RTP note and every lookup of an
    // announced endpoint hashes, so the halves are loaded whole rather than built byte by byte.
    const IpAddress::Octets& octets = address.GetOctets();
    static_assert(sizeof(IpAddress::Octets) == 2 * sizeof(std::uint64_t));
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, octets.data(), sizeof high);
    std::memcpy(&low, octets.data() + sizeof high, sizeof low);
    if constexpr (std::endian::native == std::endian::little) {
        high = __builtin_bswap64(high);
        low = __builtin_bswap64(low);
    }
    return MixHash(MixHash(MixHash(port, address.IsIpv6() ? 1 : 0), high), low);
}

namespace {

std::atomic<std::uint32_t> callWindow{CDynamicPortTable::kIdleSeconds};
// Room for the identifiers of the waiting notes; longer ones grow it as a string grows.
constexpr std::size_t kTypicalCallIdSize = 48;

std::uint64_t HashPortOfCall(std::string_view callId, std::uint16_t port) {
    return MixHash(HashText(callId), port);
}

}  // namespace

RtpNote RtpNote::Make(std::uint16_t port, const IpAddress& address, std::string_view callId) {
    return {port, address, callId, HashEndpoint(port, address), HashPortOfCall(callId, port)};
}

bool CRtpNotes::Add(const RtpNote& note, Bytes frame) {
    const std::string_view callId = note.callId;
    const std::string_view bytes = AsText(frame);
    const std::less_equal<const char*> notAfter;
    const bool isInFrame =
        callId.empty() || (notAfter(bytes.data(), callId.data()) &&
                           notAfter(callId.data() + callId.size(), bytes.data() + bytes.size()));
    if (count_ == kMaxNotes || !isInFrame) {
        isOverflowed_ = true;
        return false;
    }
    const auto offset = callId.empty() ? 0 : static_cast<std::uint32_t>(callId.data() - bytes.data());
    WriteEntry(count_++, {note.endpointHash, note.callHash, offset, static_cast<std::uint32_t>(callId.size()),
                          note.port, note.address});
    return true;
}

void CDynamicPortTable::SetCallWindow(std::uint32_t seconds) {
    callWindow.store(seconds, std::memory_order_relaxed);
}

void CDynamicPortTable::AdvanceTo(std::uint32_t seconds) {
    now_ = seconds;
    idleSeconds_ = std::max(kIdleSeconds, callWindow.load(std::memory_order_relaxed));
    if (now_ - rtpSwept_ >= idleSeconds_) {
        ForgetIdleRtp();
    }
    while (!useOrder_.empty()) {
        const auto oldest = entries_.find(useOrder_.front());
        if (now_ - oldest->second.lastUsed < idleSeconds_) {
            return;
        }
        Erase(oldest);
    }
}

void CDynamicPortTable::AddDynamicPort(std::uint16_t port, const IpAddress& address, PortProtocolId protocol,
                                       TransportCode transport, std::optional<std::string_view> data) {
    auto entry = Find(port, address, transport);
    if (entry == entries_.end()) {
        if (entries_.size() >= kMaxEndpoints) {
            Erase(entries_.find(useOrder_.front()));
        }
        const Key key(port, transport, address);
        entry = entries_.emplace(key, Entry{protocol}).first;
        entry->second.use = useOrder_.insert(useOrder_.end(), key);
        ++PortAt(port).endpoints;
        if (address == kAnyAddress) {
            ++PortAt(port).anyAddressEndpoints;
        }
    }
    if (data) {
        entry->second.data = std::string(*data);
    }
    Touch(entry->second);
}

std::optional<PortProtocolId> CDynamicPortTable::FindAnnounced(std::uint16_t port, const IpAddress& address,
                                                               TransportCode transport) const {
    const auto found = Find(port, address, transport);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    Touch(found->second);
    return found->second.protocol;
}

std::optional<std::string_view> CDynamicPortTable::GetDynamicPortData(std::uint16_t port,
                                                                      const IpAddress& address,
                                                                      TransportCode transport) const {
    const auto found = Find(port, address, transport);
    if (found == entries_.end() || !found->second.data) {
        return std::nullopt;
    }
    return *found->second.data;
}

void CDynamicPortTable::NoteRtp(const RtpNote& note) {
    if (note.port == 0) {
        return;
    }
    if (journal_) {
        journal_->Add(note, journalFrame_);
        return;
    }
    const WaitingRtp waiting{note.endpointHash,
                             note.callHash,
                             static_cast<std::uint32_t>(rtpWaitingCallIds_.size()),
                             static_cast<std::uint32_t>(note.callId.size()),
                             now_,
                             note.port,
                             note.address};
    // Each note adds at most one entry to each table.
    if (std::max(rtpEndpoints_.size(), rtpPortsByCall_.size()) + rtpWaiting_.size() + 1 < kMaxEndpoints) {
        // No more than that many wait, so their room is taken once, and it is touched only as they come:
        // growing it twofold would copy the notes each time and leave as much touched and unused.
        if (rtpWaiting_.capacity() == 0) {
            rtpWaiting_.reserve(kMaxEndpoints);
            rtpWaitingCallIds_.reserve(kMaxEndpoints * kTypicalCallIdSize);
        }
        rtpWaiting_.push_back(waiting);
        rtpWaitingCallIds_.append(note.callId);
        return;
    }
    EnterWaitingRtp();
    if (rtpEndpoints_.size() + rtpPortsByCall_.size() >= 2 * kMaxEndpoints) {
        ForgetIdleRtp();
    }
    EnterRtp(waiting, note.callId);
}

void CDynamicPortTable::EnterRtp(const WaitingRtp& note, std::string_view callId) const {
    const std::uint16_t port = note.port;
    const IpAddress& address = note.address;
    if (!address.IsZero() && rtpEndpoints_.size() < kMaxEndpoints) {
        auto [known, isNew] = rtpEndpoints_.FindOrAdd(
            note.endpointHash,
            [&](const RtpEndpoint& entry) { return entry.port == port && entry.address == address; },
            [&] {
                return RtpEndpoint{0, port, address};
            });
        known.announced = note.announced;
    }
    if (!callId.empty() && rtpPortsByCall_.size() < kMaxEndpoints) {
        const std::string_view callIds = rtpCallIds_;
        auto [known, isNew] = rtpPortsByCall_.FindOrAdd(
            note.callHash,
            [&](const RtpPortOfCall& entry) {
                return entry.port == port && callIds.substr(entry.callIdOffset, entry.callIdLength) == callId;
            },
            [&] {
                return RtpPortOfCall{0, static_cast<std::uint32_t>(callIds.size()),
                                     static_cast<std::uint32_t>(callId.size()), port};
            });
        if (isNew) {
            rtpCallIds_.append(callId);
        }
        known.announced = note.announced;
    }
}

void CDynamicPortTable::EnterWaitingRtp(std::size_t count) const {
    count = std::min(count, rtpWaiting_.size());
    if (count == 0) {
        return;
    }
    // Taken out first, so that the room is kept for the notes to come and nothing entered here can see
    // the notes still waiting.
    std::vector<WaitingRtp> waiting = std::exchange(rtpWaiting_, {});
    std::string callIds = std::exchange(rtpWaitingCallIds_, {});
    rtpEndpoints_.Reserve(std::min(rtpEndpoints_.size() + count, kMaxEndpoints));
    rtpPortsByCall_.Reserve(std::min(rtpPortsByCall_.size() + count, kMaxEndpoints));
    // Far enough ahead that a slot has come from memory by the time its note is entered.
    constexpr std::size_t kAhead = 16;
    const std::string_view ids = callIds;
    for (std::size_t index = 0; index < count; ++index) {
        if (index + kAhead < count) {
            rtpEndpoints_.PrefetchSlot(waiting[index + kAhead].endpointHash);
            rtpPortsByCall_.PrefetchSlot(waiting[index + kAhead].callHash);
        }
        const WaitingRtp& note = waiting[index];
        EnterRtp(note, ids.substr(note.callIdOffset, note.callIdLength));
    }
    // The notes that still wait move to the front, and their identifiers with them.
    const std::size_t entered = count < waiting.size() ? waiting[count].callIdOffset : callIds.size();
    waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(count));
    for (WaitingRtp& note : waiting) {
        note.callIdOffset -= static_cast<std::uint32_t>(entered);
    }
    callIds.erase(0, entered);
    rtpWaiting_ = std::move(waiting);
    rtpWaitingCallIds_ = std::move(callIds);
}

bool CDynamicPortTable::IsRtpEndpoint(std::uint16_t port, const IpAddress& address) const {
    return rtpEndpoints_.Find(HashEndpoint(port, address), [&](const RtpEndpoint& known) {
        return known.port == port && known.address == address;
    }) != nullptr;
}

bool CDynamicPortTable::IsRtpPortOfCall(std::string_view callId, std::uint16_t port) const {
    const std::string_view callIds = rtpCallIds_;
    return rtpPortsByCall_.Find(HashPortOfCall(callId, port), [&](const RtpPortOfCall& known) {
        return known.port == port && callIds.substr(known.callIdOffset, known.callIdLength) == callId;
    }) != nullptr;
}

void CDynamicPortTable::ForgetIdleRtp() {
    // A waiting note announced within the window is kept by this sweep whatever it finds, so entering
    // it later leaves the tables as entering it now would; the older ones are entered first. The notes
    // wait in the order of their times.
    std::size_t old = 0;
    while (old < rtpWaiting_.size() && now_ - rtpWaiting_[old].announced >= idleSeconds_) {
        ++old;
    }
    EnterWaitingRtp(old);
    rtpSwept_ = now_;
    const auto idle = [this](std::uint16_t port, std::uint32_t announced) {
        return now_ - std::max(announced, ports_ ? ports_[port].asked : 0) >= idleSeconds_;
    };
    rtpEndpoints_.EraseIf([&](const RtpEndpoint& note) { return idle(note.port, note.announced); });
    const std::size_t calls = rtpPortsByCall_.size();
    rtpPortsByCall_.EraseIf([&](const RtpPortOfCall& note) { return idle(note.port, note.announced); });
    if (rtpPortsByCall_.size() != calls) {
        // The identifiers of forgotten notes give their room back. The notes keep the order in which
        // their identifiers were appended, so each kept identifier moves only towards the front and the
        // text is closed up where it lies; its room stays for the notes still to come.
        std::uint32_t kept = 0;
        for (RtpPortOfCall& note : rtpPortsByCall_.GetEntries()) {
            if (note.callIdOffset != kept) {
                const auto from = rtpCallIds_.begin() + note.callIdOffset;
                std::copy(from, from + note.callIdLength, rtpCallIds_.begin() + kept);
                note.callIdOffset = kept;
            }
            kept += note.callIdLength;
        }
        rtpCallIds_.resize(kept);
    }
}

bool CDynamicPortTable::IsSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                        TransportCode transport) const {
    const auto found = Find(port, address, transport);
    if (found == entries_.end() || transport != TransportCode::Udp) {
        return false;
    }
    EnterWaitingRtp();
    const std::optional<std::string>& callId = found->second.data;
    return IsRtpEndpoint(port, address) || IsRtpEndpoint(port, std::get<2>(found->first)) ||
           (callId && !callId->empty() && IsRtpPortOfCall(*callId, port));
}

void CDynamicPortTable::ClearDynamicPorts() {
    // A decode thread clears its own table after every layer that announced something, so the
    // per-port arrays are put back entry by entry rather than written whole.
    for (const auto& entry : entries_) {
        PortUse& use = ports_[std::get<std::uint16_t>(entry.first)];
        use.endpoints = 0;
        use.anyAddressEndpoints = 0;
    }
    entries_.clear();
    useOrder_.clear();
    now_ = 0;
    rtpEndpoints_.Clear();
    rtpPortsByCall_.Clear();
    rtpCallIds_.clear();
    rtpWaiting_.clear();
    rtpWaitingCallIds_.clear();
    rtpSwept_ = 0;
    if (anyAsked_) {
        std::fill_n(ports_.get(), kPorts, PortUse{});
        anyAsked_ = false;
    }
}

CDynamicPortTable::Entries::iterator CDynamicPortTable::Find(std::uint16_t port, const IpAddress& address,
                                                             TransportCode transport) const {
    if (HasNoEndpointsAt(port)) {
        return entries_.end();
    }
    const PortUse& use = ports_[port];
    const bool isAnyAddressOnly = use.endpoints == use.anyAddressEndpoints;
    const auto exact = isAnyAddressOnly ? entries_.end() : entries_.find({port, transport, address});
    return exact != entries_.end() || use.anyAddressEndpoints == 0
               ? exact
               : entries_.find({port, transport, kAnyAddress});
}

void CDynamicPortTable::MakePorts() const {
    // Zero is what an unused port holds, so the zeroed memory needs no writing.
    static_assert(std::is_trivially_copyable_v<PortUse> && std::is_trivially_destructible_v<PortUse>);
    ports_.reset(static_cast<PortUse*>(std::calloc(kPorts, sizeof(PortUse))));
    if (!ports_) {
        throw std::bad_alloc();
    }
}

void CDynamicPortTable::Touch(Entry& entry) const {
    // Frames stamped earlier than the newest are used at the newest time, which keeps the order sorted.
    entry.lastUsed = now_;
    useOrder_.splice(useOrder_.end(), useOrder_, entry.use);
}

void CDynamicPortTable::Erase(Entries::iterator entry) {
    PortUse& use = ports_[std::get<std::uint16_t>(entry->first)];
    --use.endpoints;
    if (std::get<IpAddress>(entry->first) == kAnyAddress) {
        --use.anyAddressEndpoints;
    }
    useOrder_.erase(entry->second.use);
    entries_.erase(entry);
}

}  // namespace tamsor
