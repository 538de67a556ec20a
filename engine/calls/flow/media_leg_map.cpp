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

void MediaLegMap::NoteNewFormat(const MediaEndpoint& announced, const CRtpLayer& packet,
                                NegotiatedFormat& last) {
    const std::uint8_t payloadType = packet.GetPayloadType();
    last = {true, payloadType, packet.HasTelephoneEvent(), packet.CreatePayloadType(announced.formats)};
    if (last.format && payloadType >= kFirstDynamicPayloadType) {
        last.summary = "RTP->" + std::string(last.format->GetName());
    }
}

inline void MediaLegMap::ApplyNegotiatedFormat(CCallMessage& message, const MediaEndpoint& announced,
                                               const CRtpLayer& packet, NegotiatedFormat& last) {
    NoteFormat(announced, packet, last);
    message.negotiatedFormat = last.format;
    if (!last.summary.empty()) {
        message.summary = last.summary;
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

bool MediaLegMap::FileStream(CCallFlow& flow, MediaStream& stream, const MediaEndpoint& endpoint) const {
    const std::optional<std::uint16_t> legId =
        flow.AddMediaRecord({stream.id, stream.legId, endpoint, build_});
    // A stream that this call tied before it lost the endpoint and announced it again goes on in its leg.
    stream.legId = legId.value_or(stream.legId);
    stream.conflict = !legId;
    return legId.has_value();
}

MediaLegMap::MediaStream* MediaLegMap::FindReturnStream(MediaLeg& leg, CCallFlow& flow, MediaStreamId id,
                                                        const CRtpLayer& packet) {
    const auto stream = std::ranges::find(leg.returnStreams, id, &MediaStream::id);
    if (stream != leg.returnStreams.end()) {
        return &*stream;
    }
    if (leg.returnStreams.size() >= kMaxStreamsPerEndpoint) {
        return nullptr;
    }
    // The endpoint's own leg is for what it receives.
    leg.returnStreams.push_back({id, CallLegCounter::Advance()});
    FileStream(flow, leg.returnStreams.back(), packet.GetMediaEndpoint());
    return &leg.returnStreams.back();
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
