#include "engine/layers/h323/ras_layer.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/h323/h323_detail_reader.h"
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

std::string CRasInfo::GetCallId() const {
    const std::lock_guard lock(mutex_);
    return callId_;
}

bool CRasInfo::HasReadDetails() const {
    const std::lock_guard lock(mutex_);
    return detailsRead_;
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

Handle<CCallMessage> CRasInfo::CreateCallMessage(const CLayer& layer, CallMessageMode mode) const {
    std::string callId;
    {
        const std::lock_guard lock(mutex_);
        if (mode == CallMessageMode::Detailed && !detailsRead_) {
            detailsRead_ = true;
            const std::string details = layer.DecodeDetails();
            if (std::string read = ReadDetailCallId(details); !read.empty()) {
                callId_ = std::move(read);
            }
        }
        callId = callId_;
    }
    auto message = MakeHandle<CCallMessage>(CallMessageKind::H323, layer.GetName(), callId);
    message->transaction = std::to_string(static_cast<std::int32_t>(sequenceNumber_));
    return message;
}

void CRasInfo::Serialize(CRecordArchive& archive) {
    const std::lock_guard lock(mutex_);
    archive(callId_, detailsRead_, sequenceNumber_);
}

}  // namespace tamsor
