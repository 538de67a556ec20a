#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "engine/calls/media/round_trip_tracker.h"
#include "engine/calls/media/sequence_validator.h"
#include "engine/calls/media/voice_quality_stream.h"

namespace tamsor {

inline constexpr int kSqsBinCount = 9;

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

    void AddPacket(const CRtpPacketItem& packet);
    void AddRtcpPacket(const RtcpReport& report);
    void Finish();

    void WriteSummary(std::ostream& out) const;
    void WriteSqsBins(std::ostream& out) const;

    std::uint32_t GetReceived() const { return received_; }
    std::uint32_t GetLost() const { return sequence_.GetLost(); }
    std::uint32_t GetOutOfSequence() const { return sequence_.GetOutOfSequence(); }
    std::uint32_t GetDuplicates() const { return sequence_.GetDuplicates(); }
    std::uint32_t GetJitter() const;  // RTP units, like the maximum.
    std::uint32_t GetMaximumJitter() const { return maximumJitter_; }
    const SqsBins& GetSqsBins() const { return bins_; }
    std::optional<VoiceQuality> GetVoiceQuality() const;

private:
    // What became of a packet: its transit difference, or why it has none.
    struct Outcome {
        std::string_view skipReason{};
        std::uint32_t deviation = 0;
        int bin = 0;
    };

    void NoteDescriptor(const CPayloadType* descriptor, bool voice);
    // Where the transit of the last voice packet stands, for the next one's difference.
    struct Reference {
        std::uint32_t arrival;
        std::uint32_t timestamp;
        std::uint32_t clockRate;
    };

    Outcome ProcessPacket(const CRtpPacketItem& packet, std::uint32_t arrival, std::uint32_t clockRate);
    Outcome UpdateJitter(std::uint32_t timestamp, std::uint32_t arrival);
    void LogPacket(const CRtpPacketItem& packet, std::uint32_t arrival, const Outcome& outcome);

    std::uint32_t received_ = 0;
    SequenceValidator sequence_;

    StreamClockRate clockRate_;
    std::uint32_t firstArrival_ = 0;
    std::optional<Reference> reference_;
    double jitterEstimate_ = 0;
    std::uint32_t maximumJitter_ = 0;
    SqsBins bins_{};

    // Of the first voice packet; until there is one, of the first packet that has a descriptor.
    std::optional<CPayloadType> descriptor_;
    bool voiceSeen_ = false;

    CJitterBufferModel model_{JitterBufferType::None, {}};
    CRoundTripTracker roundTrips_;
    std::optional<CVoiceQualityStream> quality_;
    std::ostream* log_ = nullptr;
};

}  // namespace tamsor
