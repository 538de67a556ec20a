#include "engine/layers/h323/h245_layer.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/decoding/dynamic_port_table.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/h323/h225_layer.h"

namespace tamsor {
namespace {

// The record holds the address in network order: its first octet is the value's lowest byte.
IpAddress NetworkOrderAddress(std::uint32_t value) {
    return IpAddress::FromIpv4(value << 24 | (value & 0xFF00) << 8 | (value >> 8 & 0xFF00) | value >> 24);
}

}  // namespace

void CH245Info::Fill(const FillInput& input) {
    SetCallId(input.FindAnnouncingCall());
    IpAddress pending;
    for (const DecodedField& field : input.fields) {
        if (field.id == FieldId::MediaAddress) {
            pending = NetworkOrderAddress(field.value);
        } else if (field.id == FieldId::MediaPort) {
            input.dynamicPorts.NoteRtpEndpoint(static_cast<std::uint16_t>(field.value), pending, callId_);
            AddMediaEndpoint(media_, {pending, static_cast<std::uint16_t>(field.value)});
        } else if (field.id == FieldId::FaxPortUdp || field.id == FieldId::FaxPortTcp) {
            AnnounceFaxPort(input, field, callId_);
        } else {
            break;
        }
    }
}

std::optional<bool> CH245Info::Match(const CTsqEvent& event) const {
    if (event.GetProtocolId() != FilterProtocolId::H323) {
        return std::nullopt;
    }
    switch (event.GetFieldId()) {
    case FilterCriterionId::H323Packets:
    case FilterCriterionId::H245Packets:
        return true;
    case FilterCriterionId::H323SdpIpAddress:
        return MatchMediaAddress(event, media_);
    case FilterCriterionId::H323SdpPortNumber:
        return MatchMediaPort(event, media_);
    default:
        return std::nullopt;
    }
}

void CH245Info::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::H323Packets);
    statistics.Add(TrafficCounter::H245Packets);
}

Handle<CCallMessage> CH245Info::CreateCallMessage(const CLayer& layer, CallMessageMode) const {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::H323, layer.GetName(), callId_);
    message->mediaEndpoints = media_;
    return message;
}

void CH245Info::Serialize(CRecordArchive& archive) {
    archive(callId_, recordFlag_, media_);
}

}  // namespace tamsor
