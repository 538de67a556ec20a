/*
 * Keeps the sender's identity, time stamps and report blocks of an RTCP packet, and ties the
 * packet to its RTP stream. Fill takes them from the decoded records; the filter, statistics and
 * storage methods add the RTCP part and leave the rest to the UDP layer.
 */
#include "engine/layers/media/rtcp_layer.h"

#include "engine/base/record_archive.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/call_message.h"
#include "engine/layers/filter/tsq_event.h"

namespace tamsor {

void CRtcpLayer::Fill(const FillInput& input) {
    // A repeated record overwrites the earlier value, whereas report blocks add up.
    for (const DecodedField& field : input.fields) {
        if (field.id == FieldId::RtcpSenderSsrc) {
            senderSsrc_ = field.value;
        } else if (field.id == FieldId::RtcpNtpHigh) {
            ntpHigh_ = field.value;
        } else if (field.id == FieldId::RtcpNtpLow) {
            ntpLow_ = field.value;
        } else if (field.id == FieldId::RtcpRtpTimestamp) {
            rtpTimestamp_ = field.value;
        } else if (field.id == FieldId::RtcpSenderReport) {
            isSenderReport_ = true;
        } else if (field.id == FieldId::RtcpBlockSsrc) {
            // Opens a new block, to which the last-report and delay records that follow belong.
            // Their order in the input is therefore essential.
            blocks_.push_back({field.value});
        } else if (field.id == FieldId::RtcpBlockLastReport && !blocks_.empty()) {
            blocks_.back().lastSenderReport = field.value;
        } else if (field.id == FieldId::RtcpBlockDelay && !blocks_.empty()) {
            blocks_.back().delaySinceLastSenderReport = field.value;
        } else {
            // The first foreign record ends the reading, and so does a last-report or delay record
            // before any block.
            return;
        }
    }
}

MediaEndpoint CRtcpLayer::GetMediaEndpoint() const {
    return {GetEndpoints().destination, static_cast<std::uint16_t>(GetEndpoints().destinationPort - 1)};
}

bool CRtcpLayer::Match(const CTsqEvent& event) const {
    return event.GetFieldId() == FilterCriterionId::RtcpPackets || CUdpLayer::Match(event);
}

void CRtcpLayer::UpdateStatistics(CTrafficStatistics& statistics) const {
    statistics.Add(TrafficCounter::RtcpPackets);
    CUdpLayer::UpdateStatistics(statistics);
}

Handle<CCallMessage> CRtcpLayer::CreateCallMessage(CallMessageMode mode) const {
    // Query mode gets no message from an RTCP packet.
    if (mode == CallMessageMode::Query) {
        return nullptr;
    }
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Rtcp, GetName());
    message->mediaEndpoints.SetSingle(GetMediaEndpoint());
    return message;
}

void CRtcpLayer::Serialize(CRecordArchive& archive) {
    CUdpLayer::Serialize(archive);
    // The same list serves saving and loading, so its order is the stored layout, after the UDP
    // layer's part.
    archive(senderSsrc_, ntpHigh_, ntpLow_, rtpTimestamp_, isSenderReport_, blocks_);
}

}  // namespace tamsor
