#pragma once

#include <algorithm>
#include <array>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/calls/media/round_trip_tracker.h"
#include "engine/calls/media/sequence_validator.h"
#include "engine/calls/media/voice_quality_stream.h"

namespace tamsor {

inline constexpr int kSqsBinCount = 9;

// The bins' upper limits in RTP units at any clock rate; the labels are right for 8000 Hz.
inline constexpr std::uint32_t kSqsBinUpperLimits[kSqsBinCount] = {
    4, 40, 80, 120, 160, 200, 240, 280, std::numeric_limits<std::uint32_t>::max()};

// The bin's upper limit in milliseconds; empty for a number that is no bin.
std::string_view GetSqsBinLabel(int bin);

// Measures one RTP stream: loss and order, RFC 3550 jitter, a histogram of the transit differences,
// round trips and voice quality. It is fed the stream's RTP packets and all RTCP packets of the call
// in capture order, then finished, then read. Interface thread only.
class CRtpStreamStats {
public:
    using SqsBins = std::array<std::uint32_t, kSqsBinCount>;

    // Before the first packet. Without it no round trip is found and no jitter buffer assumed.
    void RegisterSsrc(const CJitterBufferModel& model, std::uint32_t ssrc);

    // Writes a CSV header now and one line for each RTP packet. The stream must outlive the feeding;
    // it is not flushed, and it is for the caller to check it when done.
    void OpenPacketLog(std::ostream& log);

    // Every packet of every stream comes here, so it is kept where its callers can see it whole.
    [[gnu::always_inline]] void AddPacket(const CRtpPacketItem& packet);
    void AddRtcpPacket(const RtcpReport& report);
    void Finish();

    void WriteSummary(std::ostream& out) const;
    void WriteSqsBins(std::ostream& out) const;

    std::uint32_t GetReceived() const { return received_; }
    std::uint32_t GetLost() const { return sequence_.GetLost(); }
    std::uint32_t GetOutOfSequence() const { return sequence_.GetOutOfSequence(); }
    std::uint32_t GetDuplicates() const { return sequence_.GetDuplicates(); }
    std::uint32_t GetJitter() const {
        return static_cast<std::uint32_t>(jitterEstimate_ + 0.5);
    }  // RTP units, like the maximum.
    std::uint32_t GetMaximumJitter() const { return static_cast<std::uint32_t>(maximumEstimate_ + 0.5); }
    const SqsBins& GetSqsBins() const { return bins_; }
    std::optional<VoiceQuality> GetVoiceQuality() const;

private:
    // What became of a packet: its transit difference, or why it has none.
    struct Outcome {
        std::string_view skipReason{};
        std::uint32_t deviation = 0;
        int bin = 0;
    };

    // Only the first descriptor, the first voice packet's and one for a rating still to be made matter.
    void NoteDescriptor(const CPayloadType* descriptor, bool voice);
    // Where the transit of the last voice packet stands, for the next one's difference.
    struct Reference {
        std::uint32_t arrival;
        std::uint32_t timestamp;
        std::uint32_t clockRate;
    };

    [[gnu::always_inline]] Outcome ProcessPacket(const CRtpPacketItem& packet, std::uint32_t arrival,
                                                 std::uint32_t clockRate);
    [[gnu::always_inline]] Outcome UpdateJitter(std::uint32_t timestamp, std::uint32_t arrival);
    void LogPacket(const CRtpPacketItem& packet, std::uint32_t arrival, const Outcome& outcome);

    std::uint32_t received_ = 0;
    SequenceValidator sequence_;

    StreamClockRate clockRate_;
    std::uint32_t firstArrival_ = 0;
    std::optional<Reference> reference_;
    double jitterEstimate_ = 0;
    // Rounding keeps the order, so the largest jitter is that of the largest estimate.
    double maximumEstimate_ = 0;
    SqsBins bins_{};

    // Of the first voice packet; until there is one, of the first packet that has a descriptor.
    std::optional<CPayloadType> descriptor_;
    bool voiceSeen_ = false;
    // Once a voice packet's descriptor is noted and the rating made, no packet changes either.
    bool descriptorSettled_ = false;

    CJitterBufferModel model_{JitterBufferType::None, {}};
    CRoundTripTracker roundTrips_;
    std::optional<CVoiceQualityStream> quality_;
    std::ostream* log_ = nullptr;
};

namespace detail {

inline constexpr std::string_view kSkippedInProbation = "Probation";

// Nearly every deviation falls in one of the first bins, so a look from the first is the shortest; the
// last bin takes every deviation.
inline int FindSqsBin(std::uint32_t deviation) {
    int bin = 0;
    while (kSqsBinUpperLimits[bin] < deviation) {
        ++bin;
    }
    return bin;
}

}  // namespace detail

inline CRtpStreamStats::Outcome CRtpStreamStats::ProcessPacket(const CRtpPacketItem& packet,
                                                               std::uint32_t arrival,
                                                               std::uint32_t clockRate) {
    switch (sequence_.Update(packet.sequence)) {
    case SequenceValidator::Verdict::Probation:
    case SequenceValidator::Verdict::Jump:
        return {detail::kSkippedInProbation};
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
        return {detail::kSkippedInProbation};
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
    const int bin = detail::FindSqsBin(deviation);
    ++bins_[bin];
    jitterEstimate_ += (deviation - jitterEstimate_) * kJitterGain;
    maximumEstimate_ = std::max(maximumEstimate_, jitterEstimate_);
    return {.deviation = deviation, .bin = bin};
}

inline void CRtpStreamStats::AddPacket(const CRtpPacketItem& packet) {
    const bool voice = packet.IsVoice();
    const CPayloadType* descriptor = packet.GetDescriptor();
    const std::uint32_t clockRate = clockRate_.Update(voice, descriptor);
    if (descriptor && !descriptorSettled_) {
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

}  // namespace tamsor
