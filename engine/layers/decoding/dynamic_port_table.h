// The endpoints that signalling has announced for H.245 or T.38, each with the identifier of its call, and
// the RTP endpoints of the same signalling, which tell a fax port that carries voice too. Guarded by the
// decode engine's lock.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "libs/decode/ip_address.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

class CDynamicPortTable {
public:
    // An endpoint registered with this address answers for every address.
    static constexpr IpAddress kAnyAddress = IpAddress::FromIpv4(0xFFFFFFFF);

    // An endpoint that is known already keeps its protocol, and takes the new data if there is any.
    void AddDynamicPort(std::uint16_t port, const IpAddress& address, PortProtocolId protocol,
                        TransportCode transport, std::optional<std::string_view> data);
    std::optional<PortProtocolId> FindDynamicPort(std::uint16_t port, const IpAddress& address,
                                                  TransportCode transport) const;
    // Valid until the table changes.
    std::optional<std::string_view> GetDynamicPortData(std::uint16_t port, const IpAddress& address,
                                                       TransportCode transport) const;
    // Signalling of the call announced RTP at the endpoint, before or after anything else there.
    void NoteRtpEndpoint(std::uint16_t port, const IpAddress& address, std::string_view callId);
    // The endpoint is known, and RTP was announced at it too, or by its own call at its port (the call's
    // address may be one that an address translator replaced): a UDP datagram there may be either.
    bool IsSharedWithRtp(std::uint16_t port, const IpAddress& address, TransportCode transport) const;
    void ClearDynamicPorts();
    // Nothing announced, not even RTP that shares an endpoint: a layer that noted nothing here.
    bool IsEmpty() const { return entries_.empty() && rtpEndpoints_.empty() && rtpPortsByCall_.empty(); }

private:
    using Key = std::tuple<std::uint16_t, TransportCode, IpAddress>;
    struct Entry {
        PortProtocolId protocol;
        std::optional<std::string> data;
    };
    using Entries = std::map<Key, Entry>;

    Entries::const_iterator Find(std::uint16_t port, const IpAddress& address, TransportCode transport) const;

    Entries entries_;
    std::set<std::pair<std::uint16_t, IpAddress>> rtpEndpoints_;
    std::set<std::pair<std::string, std::uint16_t>, std::less<>> rtpPortsByCall_;
    // Every packet asks, and nearly all of them about a port that nobody has announced.
    std::bitset<0x10000> announcedPorts_;
};

}  // namespace tamsor
