#include "engine/layers/h323/ras_layer.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"
#include "libs/decode/text_format.h"

namespace tamsor {

void CRasInfo::Fill(const FillInput& input) {
    for (const DecodedField& field : input.fields) {
        if (field.id == FieldId::RasSequenceNumber) {
            sequenceNumber_ = field.value;
        } else if (field.id == FieldId::H225CallId) {
            // The identifier's bytes, written as H.225 writes them, so that the two compare equal.
            const std::string_view bytes = field.text.substr(0, kMaxCallIdBytes);
            callId_ = decode::Concatenate(decode::HexBytes{AsBytes(bytes), ""});
        } else {
            break;
        }
    }
}

std::optional<bool> CRasInfo::Match(const CTsqEvent& event) const {
    if (event.GetProtocolId() != FilterProtocolId::H323) {
        return std::nullopt;
    }
    switch (event.GetFieldId()) {
    case FilterCriterionId::H323Packets:
    case FilterCriterionId::RasPackets:
        return true;
    case FilterCriterionId::H323CallId:
        return event.CompareText(GetCallId());
    default:
        return std::nullopt;
    }
}

void CRasInfo::Count(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::H323Packets);
    statistics.Add(TrafficCounter::H225RasPackets);
}

Handle<CCallMessage> CRasInfo::CreateCallMessage(const CLayer& layer, CallMessageMode) const {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::H323, layer.GetName(), callId_);
    message->transaction = std::to_string(static_cast<std::int32_t>(sequenceNumber_));
    return message;
}

void CRasInfo::Serialize(CRecordArchive& archive) {
    archive(callId_, recordFlag_, sequenceNumber_);
}

}  // namespace tamsor
