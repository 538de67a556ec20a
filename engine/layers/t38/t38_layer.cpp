#include "engine/layers/t38/t38_layer.h"

#include <algorithm>
#include <bit>

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;

struct T30Code {
    std::uint8_t code;
    bool ignoreBit7;  // the bit that tells the sender's role
};

// By T30Message.
constexpr T30Code kT30Codes[] = {
    {0x01, false}, {0x02, false}, {0x41, true},
    {0x42, true},  {0x21, true},  {0x74, true},
    {0x31, true},  {0x5F, true},  {CT38FaxInfo::kFacsimileCodedData, false},
};

struct T30Criterion {
    FilterCriterionId criterion;
    T30Message message;
};

constexpr T30Criterion kT30Criteria[] = {
    {Id::T30Dis, T30Message::Dis}, {Id::T30Csi, T30Message::Csi}, {Id::T30Dcs, T30Message::Dcs},
    {Id::T30Tsi, T30Message::Tsi}, {Id::T30Cfr, T30Message::Cfr}, {Id::T30Eop, T30Message::Eop},
    {Id::T30Mcf, T30Message::Mcf}, {Id::T30Dcn, T30Message::Dcn}, {Id::T30Fcd, T30Message::Fcd},
};

constexpr std::uint32_t kOtherFieldTypes[] = {t38::kHdlcSigEnd,      t38::kHdlcFcsBad,
                                              t38::kHdlcFcsOkSigEnd, t38::kHdlcFcsBadSigEnd,
                                              t38::kT4NonEcmData,    t38::kT4NonEcmSigEnd};

std::uint8_t Reverse(std::uint8_t byte) {
    std::uint8_t reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
        reversed = static_cast<std::uint8_t>(reversed << 1 | (byte >> bit & 1));
    }
    return reversed;
}

}  // namespace

void CT38FaxInfo::Fill(const FillInput& input) {
    callId_ = input.FindAnnouncingCall().substr(0, kMaxCallIdLength);
    for (const DecodedField& field : input.fields) {
        switch (field.id) {
        case FieldId::T38Indicator:
            kind_ = T38MessageKind::Indicator;
            typeValue_ = static_cast<std::uint8_t>(field.value);
            break;
        case FieldId::T38Modulation:
            kind_ = T38MessageKind::Data;
            typeValue_ = static_cast<std::uint8_t>(field.value);
            break;
        case FieldId::T38FieldType:
            fieldTypes_.insert(field.value);
            break;
        case FieldId::T38SequenceNumber:
            sequenceNumber_ = static_cast<std::uint16_t>(field.value);
            break;
        case FieldId::T30ControlByte:
        case FieldId::T30ControlByteReversed:
            AddControlByte(static_cast<std::uint8_t>(field.value),
                           field.id == FieldId::T30ControlByteReversed);
            break;
        case FieldId::T38Malformed:
            malformed_ = true;
            break;
        default:
            return;
        }
    }
}

void CT38FaxInfo::AddControlByte(std::uint8_t byte, bool reverse) {
    // A packet holds a few fields, so this bound is never reached by sound traffic.
    constexpr std::size_t kMaxControlBytes = 1024;
    if (controlBytes_.size() >= kMaxControlBytes) {
        return;
    }
    controlBytes_.push_back(reverse ? Reverse(byte) : byte);
    if (controlBytes_.back() == kFacsimileCodedData) {
        hasFcd_ = true;
    }
}

bool CT38FaxInfo::HasT30Message(T30Message message) const {
    const auto index = static_cast<std::size_t>(message);
    return index < std::size(kT30Codes) &&
           ContainsControlByte(kT30Codes[index].code, kT30Codes[index].ignoreBit7);
}

bool CT38FaxInfo::ContainsControlByte(std::uint8_t code, bool ignoreBit7) const {
    const std::uint8_t mask = ignoreBit7 ? 0x7F : 0xFF;
    return std::ranges::any_of(controlBytes_,
                               [&](std::uint8_t byte) { return (byte & mask) == (code & mask); });
}

bool CT38FaxInfo::HasOtherFieldType() const {
    return std::ranges::any_of(kOtherFieldTypes, [this](std::uint32_t type) { return HasFieldType(type); });
}

bool CT38FaxInfo::IsSameSignal(const CT38FaxInfo& other) const {
    if (kind_ != other.kind_) {
        return false;
    }
    switch (kind_) {
    case T38MessageKind::Indicator:
        return typeValue_ == other.typeValue_;
    case T38MessageKind::Data:
        return typeValue_ == other.typeValue_ && IsSameData(other);
    default:
        return false;
    }
}

bool CT38FaxInfo::IsSameData(const CT38FaxInfo& other) const {
    if (hasFcd_ || other.hasFcd_) {
        const CT38FaxInfo& withFcd = other.hasFcd_ ? other : *this;
        const CT38FaxInfo& rest = other.hasFcd_ ? *this : other;
        if (withFcd.HasFieldType(t38::kHdlcData) && rest.HasFieldType(t38::kHdlcData)) {
            if (withFcd.hasFcd_ && rest.hasFcd_ && withFcd.GetControlByteCount() < 2 &&
                rest.GetControlByteCount() < 2) {
                return true;
            }
            if (withFcd.GetControlByteCount() < 2 && rest.GetControlByteCount() == 0) {
                return true;
            }
            return fieldTypes_ == other.fieldTypes_;
        }
    }
    if (!controlBytes_.empty() || !other.controlBytes_.empty()) {
        return false;
    }
    return (!HasOtherFieldType() && !other.HasOtherFieldType()) || fieldTypes_ == other.fieldTypes_;
}

bool CT38FaxInfo::IsFiller() const {
    switch (kind_) {
    case T38MessageKind::Indicator:
        return typeValue_ == t38::kNoSignal || typeValue_ == t38::kV21Preamble;
    case T38MessageKind::Data:
        return controlBytes_.empty() || (hasFcd_ && controlBytes_.size() < 2);
    default:
        return false;
    }
}

std::optional<bool> CT38FaxInfo::Match(const CTsqEvent& event) const {
    if (event.GetProtocolId() != FilterProtocolId::T38) {
        return std::nullopt;
    }
    return MatchT38Criterion(event);
}

bool CT38FaxInfo::MatchT38Criterion(const CTsqEvent& event) const {
    const bool isIndicator = kind_ == T38MessageKind::Indicator;
    switch (event.GetFieldId()) {
    case Id::T38Packets:
        return true;
    case Id::T38Indicator:
        return isIndicator;
    case Id::T38Data:
        return kind_ == T38MessageKind::Data;
    case Id::T38UdptlSequenceNumber:
        return event.CompareUnsigned(sequenceNumber_);
    case Id::T38HdlcData:
        return HasFieldType(t38::kHdlcData);
    case Id::T38HdlcFcsOk:
        return HasFieldType(t38::kHdlcFcsOk) || HasFieldType(t38::kHdlcFcsOkSigEnd);
    case Id::T38HdlcFcsBad:
        return HasFieldType(t38::kHdlcFcsBad) || HasFieldType(t38::kHdlcFcsBadSigEnd);
    case Id::T38T4NonEcmData:
        return HasFieldType(t38::kT4NonEcmData) || HasFieldType(t38::kT4NonEcmSigEnd);
    case Id::T30Cng:
        return isIndicator && typeValue_ == t38::kCng;
    case Id::T30Ced:
        return isIndicator && typeValue_ == t38::kCed;
    case Id::T30V21Preamble:
        return isIndicator && typeValue_ == t38::kV21Preamble;
    case Id::T30Training:
        return IsTraining();
    case Id::T30Signal:
        return !controlBytes_.empty();
    case Id::T38Malformed:
        return malformed_;
    default:
        break;
    }
    const auto* row = std::ranges::find(kT30Criteria, event.GetFieldId(), &T30Criterion::criterion);
    return row != std::end(kT30Criteria) && HasT30Message(row->message);
}

void CT38FaxInfo::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::T38FaxPackets);
    if (kind_ == T38MessageKind::Indicator) {
        statistics.Add(TrafficCounter::T38T30MsgPackets);
    } else if (kind_ == T38MessageKind::Data) {
        statistics.Add(TrafficCounter::T38DataPackets);
    }
}

Handle<CCallMessage> CT38FaxInfo::CreateCallMessage(const CLayer& layer, CallMessageMode mode) const {
    if (mode == CallMessageMode::Query && IsFiller()) {
        return nullptr;
    }
    return MakeHandle<CCallMessage>(CallMessageKind::T38, layer.GetName(), callId_);
}

void CT38FaxInfo::Serialize(CRecordArchive& archive) {
    std::vector<std::uint32_t> fieldTypes(fieldTypes_.begin(), fieldTypes_.end());
    archive(callId_, sequenceNumber_, hasFcd_, kind_, typeValue_, controlBytes_, fieldTypes, malformed_);
    if (archive.IsLoading()) {
        fieldTypes_ = {fieldTypes.begin(), fieldTypes.end()};
    }
}

}  // namespace tamsor
