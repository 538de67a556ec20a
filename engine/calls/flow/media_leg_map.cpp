#include "engine/calls/flow/media_leg_map.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <tuple>

#include "engine/calls/flow/call_leg_counter.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {
std::uint32_t MediaLegMap::NextBuild() {
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

bool MediaLegMap::EndpointLess::Less(PlaceKey a, PlaceKey b) {
    return std::forward_as_tuple(a.address.IsIpv6(), a.port, a.address) <
           std::forward_as_tuple(b.address.IsIpv6(), b.port, b.address);
}

// The format depends only on the packet's payload type and whether it is an event, and on the formats of
// the announcement, which are the stream's leg's own.
inline void MediaLegMap::ApplyNegotiatedFormat(CCallMessage& message, const MediaEndpoint& announced,
                                               const CRtpLayer& packet, NegotiatedFormat& last) {
    const std::uint8_t payloadType = packet.GetPayloadType();
    const bool telephoneEvent = packet.HasTelephoneEvent();
    if (!last.known || last.payloadType != payloadType || last.telephoneEvent != telephoneEvent) {
        last = {true, payloadType, telephoneEvent, packet.CreatePayloadType(announced.formats)};
    }
    message.negotiatedFormat = last.format;
    if (message.negotiatedFormat && payloadType >= kFirstDynamicPayloadType) {
        message.summary = "RTP->" + std::string(message.negotiatedFormat->GetName());
    }
}

MediaLegMap::Legs::value_type* MediaLegMap::FindInMap(PlaceKey place) const {
    const auto found = legs_.find(place);
    if (found == legs_.end()) {
        return nullptr;
    }
    recent_[recentNext_] = &*found;
    recentNext_ = (recentNext_ + 1) % kRecentLegs;
    return &*found;
}

void MediaLegMap::Erase(const MediaEndpoint& endpoint) {
    recent_.fill(nullptr);
    legs_.erase(endpoint);
}

MediaLegMap::MediaStream* MediaLegMap::MediaLeg::FindStream(MediaStreamId id) {
    const auto found = std::ranges::find(streams, id, &MediaStream::id);
    return found == streams.end() ? nullptr : &*found;
}

MediaLegMap::MediaStream* MediaLegMap::MediaLeg::AddStream(MediaStreamId id) {
    if (streams.size() >= kMaxStreamsPerEndpoint) {
        return nullptr;
    }
    streams.push_back({id, streams.empty() ? legId : CallLegCounter::Advance()});
    return &streams.back();
}

void MediaLegMap::AddMediaEndpoints(const CCallMessage& message) {
    for (const MediaEndpoint& endpoint : message.mediaEndpoints) {
        if (!Contains(endpoint)) {
            legs_.emplace(endpoint, MediaLeg{CallLegCounter::Advance()});
        }
    }
}

void MediaLegMap::RemoveMediaEndpoints(const CCallMessage& message) {
    for (const MediaEndpoint& endpoint : message.mediaEndpoints) {
        Erase(endpoint);
    }
}

std::vector<std::uint16_t> MediaLegMap::GetLegIds() const {
    std::vector<std::uint16_t> legIds;
    for (const auto& [endpoint, leg] : legs_) {
        legIds.push_back(leg.legId);
    }
    return legIds;
}

inline std::optional<bool> MediaLegMap::AssociateWith(Place& place, CCallFlow& flow, CCallMessage& message,
                                                      MediaStreamId id, const CRtpLayer* packet) {
    auto& [announced, leg] = place;
    MediaStream* stream = leg.FindStream(id);
    if (!stream) {
        stream = leg.AddStream(id);
        if (!stream) {
            return std::nullopt;
        }
        FileStream(flow, *stream, announced);
    }
    if (stream->conflict) {
        return false;
    }
    message.legId = stream->legId;
    if (packet) {
        ApplyNegotiatedFormat(message, announced, *packet, stream->negotiated);
    }
    return true;
}

bool MediaLegMap::AssociateMedia(CCallFlow& flow, CCallMessage& message, MediaStreamId id,
                                 const CRtpLayer* packet) {
    for (const MediaEndpoint& endpoint : message.mediaEndpoints) {
        if (Place* found = Find(endpoint)) {
            if (const std::optional<bool> tied = AssociateWith(*found, flow, message, id, packet)) {
                return *tied;
            }
        }
    }
    return false;
}

bool MediaLegMap::AssociateMediaAt(Place& place, CCallFlow& flow, CCallMessage& message, MediaStreamId id,
                                   const CRtpLayer* packet) {
    return AssociateWith(place, flow, message, id, packet).value_or(false);
}

bool MediaLegMap::FileStream(CCallFlow& flow, MediaStream& stream, const MediaEndpoint& endpoint) const {
    const std::optional<std::uint16_t> legId =
        flow.AddMediaRecord({stream.id, stream.legId, endpoint, build_});
    // A stream that this call tied before it lost the endpoint and announced it again goes on in its leg.
    stream.legId = legId.value_or(stream.legId);
    stream.conflict = !legId;
    return legId.has_value();
}

bool MediaLegMap::AssociateReturnMediaAt(Place& place, CCallFlow& flow, CCallMessage& message,
                                         MediaStreamId id, const CRtpLayer* packet) {
    if (message.mediaEndpoints.empty()) {
        return false;
    }
    auto& [announced, leg] = place;
    auto stream = std::ranges::find(leg.returnStreams, id, &MediaStream::id);
    if (stream == leg.returnStreams.end()) {
        if (leg.returnStreams.size() >= kMaxStreamsPerEndpoint) {
            return false;
        }
        // The endpoint's own leg is for what it receives.
        leg.returnStreams.push_back({id, CallLegCounter::Advance()});
        stream = std::prev(leg.returnStreams.end());
        FileStream(flow, *stream, message.mediaEndpoints.front());
    }
    if (stream->conflict) {
        return false;
    }
    message.legId = stream->legId;
    if (packet) {
        ApplyNegotiatedFormat(message, announced, *packet, stream->negotiated);
    }
    return true;
}

bool MediaLegMap::AssociateExtensionMedia(CCallMessage& message, MediaStreamId id) {
    AddMediaEndpoints(message);
    for (const MediaEndpoint& endpoint : message.mediaEndpoints) {
        MediaLeg& leg = Find(endpoint)->second;
        const MediaStream* known = leg.FindStream(id);
        if (const MediaStream* stream = known ? known : leg.AddStream(id)) {
            message.legId = stream->legId;
            return true;
        }
    }
    return false;
}

}  // namespace tamsor
