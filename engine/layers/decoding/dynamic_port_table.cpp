#include "engine/layers/decoding/dynamic_port_table.h"

#include <algorithm>

namespace tamsor {

void CDynamicPortTable::Advance(std::uint32_t seconds) {
    if (seconds <= now_) {
        return;
    }
    now_ = seconds;
    while (!useOrder_.empty()) {
        const auto oldest = entries_.find(useOrder_.front());
        if (now_ - oldest->second.lastUsed < kIdleSeconds) {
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
        ++endpointsOnPort_[port];
    }
    if (data) {
        entry->second.data = std::string(*data);
    }
    Touch(entry->second);
}

std::optional<PortProtocolId> CDynamicPortTable::FindDynamicPort(std::uint16_t port, const IpAddress& address,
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

void CDynamicPortTable::ClearDynamicPorts() {
    entries_.clear();
    useOrder_.clear();
    now_ = 0;
    std::ranges::fill(endpointsOnPort_, 0);
}

CDynamicPortTable::Entries::iterator CDynamicPortTable::Find(std::uint16_t port, const IpAddress& address,
                                                             TransportCode transport) const {
    if (endpointsOnPort_[port] == 0) {
        return entries_.end();
    }
    const auto exact = entries_.find({port, transport, address});
    return exact != entries_.end() ? exact : entries_.find({port, transport, kAnyAddress});
}

void CDynamicPortTable::Touch(Entry& entry) const {
    // Frames stamped earlier than the newest are used at the newest time, which keeps the order sorted.
    entry.lastUsed = now_;
    useOrder_.splice(useOrder_.end(), useOrder_, entry.use);
}

void CDynamicPortTable::Erase(Entries::iterator entry) {
    --endpointsOnPort_[std::get<std::uint16_t>(entry->first)];
    useOrder_.erase(entry->second.use);
    entries_.erase(entry);
}

}  // namespace tamsor
