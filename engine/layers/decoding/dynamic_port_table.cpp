#include "engine/layers/decoding/dynamic_port_table.h"

namespace tamsor {

void CDynamicPortTable::AddDynamicPort(std::uint16_t port, const IpAddress& address, PortProtocolId protocol,
                                       TransportCode transport, std::optional<std::string_view> data) {
    const auto known = Find(port, address, transport);
    const Key key = known != entries_.end() ? known->first : Key(port, transport, address);
    Entry& entry = entries_.try_emplace(key, Entry{protocol}).first->second;
    if (data) {
        entry.data = std::string(*data);
    }
    announcedPorts_.set(port);
}

std::optional<PortProtocolId> CDynamicPortTable::FindDynamicPort(std::uint16_t port, const IpAddress& address,
                                                                 TransportCode transport) const {
    const auto found = Find(port, address, transport);
    return found != entries_.end() ? std::optional(found->second.protocol) : std::nullopt;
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

void CDynamicPortTable::NoteRtpEndpoint(std::uint16_t port, const IpAddress& address,
                                        std::string_view callId) {
    if (port == 0) {
        return;
    }
    if (!address.IsZero()) {
        rtpEndpoints_.emplace(port, address);
    }
    if (!callId.empty()) {
        rtpPortsByCall_.emplace(std::string(callId), port);
    }
}

bool CDynamicPortTable::IsSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                        TransportCode transport) const {
    const auto found = Find(port, address, transport);
    if (found == entries_.end() || transport != TransportCode::Udp) {
        return false;
    }
    const std::optional<std::string>& callId = found->second.data;
    return rtpEndpoints_.contains({port, address}) ||
           rtpEndpoints_.contains({port, std::get<2>(found->first)}) ||
           (callId && !callId->empty() && rtpPortsByCall_.contains(std::pair(*callId, port)));
}

void CDynamicPortTable::ClearDynamicPorts() {
    entries_.clear();
    rtpEndpoints_.clear();
    rtpPortsByCall_.clear();
    announcedPorts_.reset();
}

CDynamicPortTable::Entries::const_iterator CDynamicPortTable::Find(std::uint16_t port,
                                                                   const IpAddress& address,
                                                                   TransportCode transport) const {
    if (!announcedPorts_[port]) {
        return entries_.end();
    }
    const auto exact = entries_.find({port, transport, address});
    return exact != entries_.end() ? exact : entries_.find({port, transport, kAnyAddress});
}

}  // namespace tamsor
