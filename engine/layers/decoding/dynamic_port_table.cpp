#include "engine/layers/decoding/dynamic_port_table.h"

#include <algorithm>

namespace tamsor {

void CDynamicPortTable::Advance(std::uint32_t seconds) {
    if (seconds <= now_) {
        return;
    }
    now_ = seconds;
    if (now_ - rtpSwept_ >= kIdleSeconds) {
        ForgetIdleRtp();
    }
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
    portAsked_[port] = now_;
    anyAsked_ = true;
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

void CDynamicPortTable::NoteRtpEndpoint(std::uint16_t port, const IpAddress& address,
                                        std::string_view callId) {
    if (port == 0) {
        return;
    }
    if (journal_) {
        journal_->push_back({port, address, std::string(callId)});
    }
    if (rtpEndpoints_.size() + rtpPortsByCall_.size() >= 2 * kMaxEndpoints) {
        ForgetIdleRtp();
    }
    if (!address.IsZero() && rtpEndpoints_.size() < kMaxEndpoints) {
        rtpEndpoints_.insert_or_assign(std::pair(port, address), now_);
    }
    if (!callId.empty() && rtpPortsByCall_.size() < kMaxEndpoints) {
        rtpPortsByCall_.insert_or_assign(std::pair(std::string(callId), port), now_);
    }
}

void CDynamicPortTable::ForgetIdleRtp() {
    rtpSwept_ = now_;
    const auto idle = [this](std::uint16_t port, std::uint32_t announced) {
        return now_ - std::max(announced, portAsked_[port]) >= kIdleSeconds;
    };
    std::erase_if(rtpEndpoints_, [&](const auto& note) { return idle(note.first.first, note.second); });
    std::erase_if(rtpPortsByCall_, [&](const auto& note) { return idle(note.first.second, note.second); });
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
    // A decode thread clears its own table after every layer that announced something, so the
    // per-port arrays are put back entry by entry rather than written whole.
    for (const auto& entry : entries_) {
        endpointsOnPort_[std::get<std::uint16_t>(entry.first)] = 0;
    }
    entries_.clear();
    useOrder_.clear();
    now_ = 0;
    rtpEndpoints_.clear();
    rtpPortsByCall_.clear();
    rtpSwept_ = 0;
    if (anyAsked_) {
        std::ranges::fill(portAsked_, 0);
        anyAsked_ = false;
    }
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
