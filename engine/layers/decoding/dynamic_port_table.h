// The endpoints that signalling has announced for H.245 or T.38, each with the identifier of its call, and
// the RTP endpoints of the same signalling, which tell a fax port that carries voice too. An endpoint
// that nothing has announced or used for a call search window is forgotten, and the table holds a bounded
// number of them. Guarded by the decode engine's lock.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "libs/decode/ip_address.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

// One announcement of RTP, as a layer made it.
struct RtpNote {
    std::uint16_t port = 0;
    IpAddress address;
    std::string callId;
};

class CDynamicPortTable {
public:
    // An endpoint registered with this address answers for every address.
    static constexpr IpAddress kAnyAddress = IpAddress::FromIpv4(0xFFFFFFFF);
    // The default call search window: once an endpoint has been idle that long, no call build that
    // starts from a later frame reaches its announcement.
    static constexpr std::uint32_t kIdleSeconds = 180;
    // Beyond this, the endpoint idle longest makes room.
    static constexpr std::size_t kMaxEndpoints = 0x10000;

    // The capture time of the frame being decoded, in whole seconds; an earlier time than one seen
    // before changes nothing. Forgets the endpoints idle since kIdleSeconds.
    void Advance(std::uint32_t seconds);

    // An endpoint that is known already keeps its protocol, and takes the new data if there is any.
    void AddDynamicPort(std::uint16_t port, const IpAddress& address, PortProtocolId protocol,
                        TransportCode transport, std::optional<std::string_view> data);
    // Finding an endpoint is using it: a fax session that lasts longer than the window keeps its port.
    // Every datagram asks about its ends, so the question also keeps the RTP announced at its ports.
    std::optional<PortProtocolId> FindDynamicPort(std::uint16_t port, const IpAddress& address,
                                                  TransportCode transport) const;
    // Valid until the table changes.
    std::optional<std::string_view> GetDynamicPortData(std::uint16_t port, const IpAddress& address,
                                                       TransportCode transport) const;
    // Signalling of the call announced RTP at the endpoint, before or after anything else there.
    void NoteRtpEndpoint(std::uint16_t port, const IpAddress& address, std::string_view callId);
    // Every note from now on is also written here, so that another table can be told the same later;
    // nullptr stops that.
    void JournalRtpNotes(std::vector<RtpNote>* journal) { journal_ = journal; }
    bool HasEndpoints() const { return !entries_.empty(); }
    // The endpoint is known, and RTP was announced at it too, or by its own call at its port (the call's
    // address may be one that an address translator replaced): a UDP datagram there may be either.
    bool IsSharedWithRtp(std::uint16_t port, const IpAddress& address, TransportCode transport) const;
    void ClearDynamicPorts();
    // Nothing announced, not even RTP that shares an endpoint: a layer that noted nothing here.
    bool IsEmpty() const { return entries_.empty() && rtpEndpoints_.empty() && rtpPortsByCall_.empty(); }

    std::size_t GetSize() const { return entries_.size(); }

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
    using Entries = std::map<Key, Entry>;

    Entries::iterator Find(std::uint16_t port, const IpAddress& address, TransportCode transport) const;
    void Touch(Entry& entry) const;
    void Erase(Entries::iterator entry);
    void ForgetIdleRtp();

    mutable Entries entries_;
    mutable UseOrder useOrder_;
    std::uint32_t now_ = 0;
    // RTP announcements, by the time they were last made; forgotten once neither they nor a datagram at
    // their port came for kIdleSeconds.
    std::map<std::pair<std::uint16_t, IpAddress>, std::uint32_t> rtpEndpoints_;
    std::map<std::pair<std::string, std::uint16_t>, std::uint32_t, std::less<>> rtpPortsByCall_;
    std::uint32_t rtpSwept_ = 0;
    // By port, when a datagram there last asked: voice that flows longer than the window, then turns to
    // fax on the same port, is still known to share it.
    mutable std::vector<std::uint32_t> portAsked_ = std::vector<std::uint32_t>(0x10000);
    mutable bool anyAsked_ = false;
    std::vector<RtpNote>* journal_ = nullptr;
    // Every packet asks, and nearly all of them about a port that nobody has announced.
    std::vector<std::uint32_t> endpointsOnPort_ = std::vector<std::uint32_t>(0x10000);
};

}  // namespace tamsor
