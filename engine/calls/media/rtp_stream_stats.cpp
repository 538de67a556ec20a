#include "engine/calls/media/rtp_stream_stats.h"

#include <algorithm>
#include <limits>

#include "engine/base/csv_line.h"
#include "engine/calls/media/report_line.h"

namespace tamsor {
namespace {

struct SqsBin {
    std::uint32_t upperLimit;  // RTP units at any clock rate; the labels are right for 8000 Hz.
    std::string_view label;
};

constexpr SqsBin kSqsBins[kSqsBinCount] = {
    {4, "0.5"},  {40, "5"},   {80, "10"},
    {120, "15"}, {160, "20"}, {200, "25"},
    {240, "30"}, {280, "35"}, {std::numeric_limits<std::uint32_t>::max(), ">35"},
};

constexpr std::string_view kProbation = "Probation";

// Nearly every deviation falls in one of the first bins, so a look from the first is the shortest; the
// last bin takes every deviation.
int FindSqsBin(std::uint32_t deviation) {
    int bin = 0;
    while (kSqsBins[bin].upperLimit < deviation) {
        ++bin;
    }
    return bin;
}

}  // namespace

std::string_view GetSqsBinLabel(int bin) {
    return bin >= 0 && bin < kSqsBinCount ? kSqsBins[bin].label : std::string_view();
}

void CRtpStreamStats::RegisterSsrc(const CJitterBufferModel& model, std::uint32_t ssrc) {
    model_ = model;
    roundTrips_.SetOwnSsrc(ssrc);
    quality_.reset();
}

void CRtpStreamStats::OpenPacketLog(std::ostream& log) {
    log_ = &log;
    log << FormatCsvLine({"RX TimeStamp", "RTP TimeStamp", "SSRC", "Payload Type", "Seq No", "Deviation (D)",
                          "Jitter", "SQS Bin"});
}

void CRtpStreamStats::NoteDescriptor(const CPayloadType* descriptor, bool voice) {
    if (!descriptor_ || (!voiceSeen_ && voice)) {
        descriptor_ = *descriptor;
        voiceSeen_ = voice;
        // The rating takes the encoding of the descriptor, so it only needs telling when that changes.
        if (quality_) {
            quality_->SetEncoding(descriptor_->GetEncoding());
        }
    }
    if (!quality_) {
        quality_.emplace(descriptor_->GetEncoding(), model_);
    }
}

// Every packet takes both steps, which are defined here for AddPacket to take them in.
inline CRtpStreamStats::Outcome CRtpStreamStats::ProcessPacket(const CRtpPacketItem& packet,
                                                               std::uint32_t arrival,
                                                               std::uint32_t clockRate) {
    switch (sequence_.Update(packet.sequence)) {
    case SequenceValidator::Verdict::Probation:
    case SequenceValidator::Verdict::Jump:
        return {kProbation};
    case SequenceValidator::Verdict::DuplicateInProbation:
        return {"Duplicate"};
    case SequenceValidator::Verdict::Valid:
        break;
    }
    if (packet.telephoneEvent) {
        return {"2833 Event"};
    }
    // Transit times in another clock cannot be compared with this one.
    if (!reference_ || reference_->clockRate != clockRate) {
        return {kProbation};
    }
    return UpdateJitter(packet.timestamp, arrival);
}

inline CRtpStreamStats::Outcome CRtpStreamStats::UpdateJitter(std::uint32_t timestamp,
                                                              std::uint32_t arrival) {
    if (WrappingDistance(timestamp, reference_->timestamp) >= kTimestampLeapSeconds * clockRate_.Get()) {
        return {"Timestamp Leap"};
    }
    const std::uint32_t deviation =
        WrappingDistance(timestamp - reference_->timestamp, arrival - reference_->arrival);
    const int bin = FindSqsBin(deviation);
    ++bins_[bin];
    jitterEstimate_ += (deviation - jitterEstimate_) * kJitterGain;
    maximumJitter_ = std::max(maximumJitter_, GetJitter());
    return {.deviation = deviation, .bin = bin};
}

void CRtpStreamStats::AddPacket(const CRtpPacketItem& packet) {
    const bool voice = packet.IsVoice();
    const CPayloadType* descriptor = packet.GetDescriptor();
    const std::uint32_t clockRate = clockRate_.Update(voice, descriptor);
    // Only the first descriptor, the first voice packet's and one for a rating still to be made matter.
    if (descriptor && (!descriptor_ || (!voiceSeen_ && voice) || !quality_)) {
        NoteDescriptor(descriptor, voice);
    }
    const std::uint32_t arrival = packet.GetArrival(clockRate);
    if (received_++ == 0) {
        firstArrival_ = arrival;
    }
    const Outcome outcome = ProcessPacket(packet, arrival, clockRate);
    if (log_) {
        LogPacket(packet, arrival, outcome);
    }
    // All packets of an event carry the timestamp of its start, so they cannot be the reference.
    if (!packet.telephoneEvent) {
        reference_ = {arrival, packet.timestamp, clockRate};
    }
    // The rating reads none of the above, so it comes last and the call can end here.
    if (quality_) {
        quality_->AddPacket(packet, arrival, clockRate);
    }
}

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

std::uint32_t CRtpStreamStats::GetJitter() const {
    return static_cast<std::uint32_t>(jitterEstimate_ + 0.5);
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
        const std::string label =
            "SQS Bin " + std::to_string(bin + 1) + " (" + std::string(GetSqsBinLabel(bin)) + "):";
        WriteReportLine(out, label, bins_[bin]);
    }
}

}  // namespace tamsor
