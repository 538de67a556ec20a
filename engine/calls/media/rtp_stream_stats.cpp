/*
 * Holds the less frequent half of the stream measurement: setup, the packet log, RTCP and the
 * reports, while the work for each RTP packet is inline in the header. The voice rating is made by
 * NoteDescriptor once a packet brings a descriptor; until then round trips are dropped and the
 * summary leaves the rating out. RegisterSsrc, AddRtcpPacket, Finish and the writers share that
 * optional rating.
 */
#include "engine/calls/media/rtp_stream_stats.h"

#include "engine/base/csv_line.h"
#include "engine/calls/media/report_line.h"

namespace tamsor {
namespace {

// The labels are in milliseconds at 8000 Hz.
constexpr std::string_view kSqsBinLabels[kSqsBinCount] = {"0.5", "5",  "10", "15", "20",
                                                          "25",  "30", "35", ">35"};

}  // namespace

std::string_view GetSqsBinLabel(int bin) {
    return bin >= 0 && bin < kSqsBinCount ? kSqsBinLabels[bin] : std::string_view();
}

// The rating is built with the model, so a new model discards it. Clearing descriptorSettled_ lets
// the next packet with a descriptor reach NoteDescriptor, which builds another.
void CRtpStreamStats::RegisterSsrc(const CJitterBufferModel& model, std::uint32_t ssrc) {
    model_ = model;
    roundTrips_.SetOwnSsrc(ssrc);
    quality_.reset();
    descriptorSettled_ = false;
}

void CRtpStreamStats::OpenPacketLog(std::ostream& log) {
    log_ = &log;
    log << FormatCsvLine({"RX TimeStamp", "RTP TimeStamp", "SSRC", "Payload Type", "Seq No", "Deviation (D)",
                          "Jitter", "SQS Bin"});
}

// The descriptor must not be null; AddPacket checks that. A first comfort noise packet sets a
// provisional descriptor, the first voice packet replaces it, and later ones change nothing.
void CRtpStreamStats::NoteDescriptor(const CPayloadType* descriptor, bool voice) {
    if (!descriptor_ || (!voiceSeen_ && voice)) {
        descriptor_ = *descriptor;
        voiceSeen_ = voice;
        // The rating takes the encoding of the descriptor, so it only needs telling when that changes.
        if (quality_) {
            quality_->SetEncoding(descriptor_->GetEncoding());
        }
    }
    // Also reached after RegisterSsrc dropped the rating; descriptor_ is then still the one noted
    // earlier.
    if (!quality_) {
        quality_.emplace(descriptor_->GetEncoding(), model_);
    }
    descriptorSettled_ = voiceSeen_;
}

// Called after the packet was processed, so the jitter column already includes this packet. The
// arrival is relative to the first packet's.
void CRtpStreamStats::LogPacket(const CRtpPacketItem& packet, std::uint32_t arrival, const Outcome& outcome) {
    const bool measured = outcome.skipReason.empty();
    const std::string fields[] = {
        std::to_string(arrival - firstArrival_),
        std::to_string(packet.timestamp),
        std::to_string(packet.ssrc),
        std::to_string(packet.payloadType),
        std::to_string(packet.sequence),
        measured ? std::to_string(outcome.deviation) : std::string(outcome.skipReason),
        std::to_string(GetJitter()),
        measured ? std::to_string(outcome.bin + 1) : std::string("NA"),
    };
    *log_ << FormatCsvLine(fields);
}

void CRtpStreamStats::AddRtcpPacket(const RtcpReport& report) {
    if (report.senderReport) {
        roundTrips_.AddSenderReport(report);
    }
    // Receiver reports pass through here too. A block gives a result only if it is about the peer
    // and its LSR matches a report that AddSenderReport filed earlier.
    for (const RtcpReport::Block& block : report.blocks) {
        const std::optional<float> roundTrip = roundTrips_.ComputeRoundTrip(report, block);
        if (roundTrip && quality_) {
            quality_->UpdateRoundTripDelay(*roundTrip);
        }
    }
}

void CRtpStreamStats::Finish() {
    if (quality_) {
        quality_->Finish();
    }
}

std::optional<VoiceQuality> CRtpStreamStats::GetVoiceQuality() const {
    return quality_ ? quality_->GetResults() : std::nullopt;
}

void CRtpStreamStats::WriteSummary(std::ostream& out) const {
    if (descriptor_) {
        WriteReportLine(out, "Payload Type:", descriptor_->GetName());
    }
    WriteReportLine(out, "Received Packets:", GetReceived());
    WriteReportLine(out, "Lost Packets:", GetLost());
    WriteReportLine(out, "Out of Sequence Packets:", GetOutOfSequence());
    WriteReportLine(out, "Duped Packets:", GetDuplicates());
    WriteReportLine(out, "Jitter:", GetJitter());
    WriteReportLine(out, "Maximum Jitter:", GetMaximumJitter());
    if (quality_) {
        quality_->WriteResults(out);
    }
}

void CRtpStreamStats::WriteSqsBins(std::ostream& out) const {
    for (int bin = 0; bin < kSqsBinCount; ++bin) {
        // Bins are numbered from one in print: index 0 becomes "SQS Bin 1 (0.5):", as its limit of
        // 4 units is 0.5 ms at 8000 Hz.
        const std::string label =
            "SQS Bin " + std::to_string(bin + 1) + " (" + std::string(GetSqsBinLabel(bin)) + "):";
        WriteReportLine(out, label, bins_[bin]);
    }
}

}  // namespace tamsor
