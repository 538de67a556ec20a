#include "engine/layers/media/rtp_layer.h"

#include <algorithm>

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/call_message.h"
#include "engine/layers/filter/tsq_event.h"
#include "libs/decode/rtp/rtp.h"

namespace tamsor {

// Nearly every stored frame of a media capture is one of these, on the frame heap's 8-byte granule:
// each field more than fits the padding costs 8 bytes a packet.
static_assert(sizeof(CRtpLayer) <= 184);

std::string_view CRtpLayer::GetTelephoneEventName(std::uint16_t code) {
    return decode::TelephoneEventName(code);
}

namespace {

// The records of an RTP header as the decoder writes them, nearly always in this order and all of them.
constexpr FieldId kHeaderRecords[] = {FieldId::RtpPacket,         FieldId::RtpPayloadType,
                                      FieldId::RtpSequenceNumber, FieldId::RtpTimestamp,
                                      FieldId::RtpSsrc,           FieldId::RtpPayload};

bool StartsWithHeaderRecords(DecodedFields fields) {
    return fields.size() >= std::size(kHeaderRecords) &&
           std::equal(std::begin(kHeaderRecords), std::end(kHeaderRecords), fields.begin(),
                      [](FieldId id, const DecodedField& field) { return field.id == id; });
}

}  // namespace

void CRtpLayer::Fill(const FillInput& input) {
    DecodedFields fields = input.fields;
    // Every packet of a stream comes here: its header is read without asking each record what it is.
    if (StartsWithHeaderRecords(fields)) {
        packet_ = {fields[0].value2, fields[0].value};
        payloadType_ = static_cast<std::uint8_t>(fields[1].value);
        sequenceNumber_ = static_cast<std::uint16_t>(fields[2].value);
        timestamp_ = fields[3].value;
        ssrc_ = fields[4].value;
        payload_ = {fields[5].value2, fields[5].value};
        fields = fields.subspan(std::size(kHeaderRecords));
    }
    for (const DecodedField& field : fields) {
        switch (field.id) {
        case FieldId::TelephoneEvent:
            telephoneEvent_ = static_cast<std::uint16_t>(field.value);
            break;
        case FieldId::RtpPayloadType:
            payloadType_ = static_cast<std::uint8_t>(field.value);
            break;
        case FieldId::RtpSequenceNumber:
            sequenceNumber_ = static_cast<std::uint16_t>(field.value);
            break;
        case FieldId::RtpTimestamp:
            timestamp_ = field.value;
            break;
        case FieldId::RtpPacket:
            packet_ = {field.value2, field.value};
            break;
        case FieldId::RtpPayload:
            payload_ = {field.value2, field.value};
            break;
        case FieldId::RtpSsrc:
            ssrc_ = field.value;
            break;
        default:
            return;
        }
    }
}

std::optional<CPayloadType> CRtpLayer::CreatePayloadType(std::span<const MediaFormat> negotiated) const {
    if (negotiated.empty()) {
        const CPayloadType* const registered = PayloadTypeRegistry::Find(payloadType_);
        return registered ? std::optional(*registered) : std::nullopt;
    }
    const auto format = std::ranges::find(negotiated, payloadType_, &MediaFormat::payloadType);
    // An event ticks with the voice it goes with, so a format that tells only a clock is no use to it.
    if (format == negotiated.end() || (!format->descriptor && HasTelephoneEvent())) {
        return std::nullopt;
    }
    // Without a descriptor of its own the encoding is named by its payload type.
    CPayloadType type = format->descriptor ? *format->descriptor : CPayloadType(payloadType_);
    type.SetClockRate(format->clockRate);
    type.SetPayloadType(payloadType_);
    return type;
}

bool CRtpLayer::Match(const CTsqEvent& event) const {
    switch (event.GetFieldId()) {
    case FilterCriterionId::RtpPackets:
        return true;
    case FilterCriterionId::RtpPayloadType:
        return event.CompareUnsigned(payloadType_);
    case FilterCriterionId::Rfc2833Packets:
        return HasTelephoneEvent();
    case FilterCriterionId::Rfc2833Event:
        return HasTelephoneEvent() && MatchTelephoneEvent(event);
    case FilterCriterionId::RtpSequenceNumber:
        return event.CompareUnsigned(sequenceNumber_);
    case FilterCriterionId::RtpSsrc:
        return event.CompareUnsigned(ssrc_);
    case FilterCriterionId::RtpTimestamp:
        return event.CompareUnsigned(timestamp_);
    default:
        return CUdpLayer::Match(event);
    }
}

void CRtpLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::RtpPackets);
    if (HasTelephoneEvent()) {
        statistics.Add(TrafficCounter::Rfc2833Packets);
    }
    CUdpLayer::UpdateStatistics(statistics);
}

Handle<CCallMessage> CRtpLayer::CreateCallMessage(CallMessageMode mode) const {
    if (mode == CallMessageMode::Query) {
        return nullptr;
    }
    return CreateFlowMessage();
}

void CRtpLayer::Serialize(CRecordArchive& archive) {
    CUdpLayer::Serialize(archive);
    archive(payloadType_, sequenceNumber_, timestamp_, packet_, payload_, ssrc_, telephoneEvent_);
}

Bytes CRtpLayer::BytesOf(Region region) const {
    ByteCursor frame(GetData());
    frame.Skip(region.offset);
    return frame.TakeBytes(region.length);
}

bool CRtpLayer::MatchTelephoneEvent(const CTsqEvent& event) const {
    const std::string_view name = GetTelephoneEventName(telephoneEvent_);
    if (name.empty()) {
        return event.CompareSigned(telephoneEvent_);
    }
    // Saved filters spell it in lower case.
    return event.CompareText(name == "Flash" ? "flash" : name);
}

}  // namespace tamsor
