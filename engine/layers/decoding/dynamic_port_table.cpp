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

void CDynamicPortTable::ClearDynamicPorts() {
    entries_.clear();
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
