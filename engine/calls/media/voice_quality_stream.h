#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "engine/calls/media/playout_clock.h"
#include "engine/calls/media/rtp_packet_item.h"
#include "engine/calls/media_settings.h"
#include "libs/emodel/loss_pattern.h"

namespace tamsor {

struct VoiceQuality {
    int rFactor = 0;
    double mos = 0;        // In steps of 1/256.
    int averageRttMs = 0;  // 0 when no round trip was measured.
    int maximumRttMs = 0;

    std::string GetMosText() const;
};

// Rates one RTP stream with the E-model: its codec, the packets that were lost or that the receiver's
// buffer would discard, and the delay of that buffer and of the network. Interface thread only, since
// it reads the media settings.
class CVoiceQualityStream {
public:
    // Takes the E-model parameters as they stand now.
    CVoiceQualityStream(int encoding, const CJitterBufferModel& model);

    void SetEncoding(int encoding) { encoding_ = encoding; }
    // `arrival` is the packet's arrival time in RTP units of `clockRate`.
    [[gnu::always_inline]] void AddPacket(const CRtpPacketItem& packet, std::uint32_t arrival,
                                          std::uint32_t clockRate) {
        // All packets of an event carry the timestamp of its start, so they have no deadline.
        if (packet.telephoneEvent) {
            loss_.AddPacket(packet.sequence, true);
            return;
        }
        if (encoding_ == kEncodingG7231 && packet.IsVoice()) {
            CountG7231Frames(packet);
        }
        const int step = SequenceDifference(packet.sequence, lastVoiceSequence_.value_or(packet.sequence));
        if (!lastVoiceSequence_ || step > kMaxDropout || step <= -kMaxMisorder) {
            clock_.Anchor(arrival, packet.timestamp);
        }
        lastVoiceSequence_ = packet.sequence;
        if (clockRate != depthClockRate_) {
            SetDepthClockRate(clockRate);
        }
        loss_.AddPacket(packet.sequence, clock_.Advance(arrival, packet.timestamp, depth_, clockRate).inTime);
    }
    void UpdateRoundTripDelay(float microseconds);

    // Rates what has been added. There is no result for a codec that the E-model has no figures for.
    void Finish();
    const std::optional<VoiceQuality>& GetResults() const { return results_; }
    void WriteResults(std::ostream& out) const;

private:
    void CountG7231Frames(const CRtpPacketItem& packet);
    void SetDepthClockRate(std::uint32_t clockRate);

    int encoding_;
    CEModelParams params_;
    int bufferDelayMs_;
    int toleratedDelayMs_;

    // The tolerated delay in RTP units of the clock rate it was worked out for.
    std::uint32_t depthClockRate_ = 0;
    std::int32_t depth_ = 0;
    PlayoutClock clock_;
    std::optional<std::uint16_t> lastVoiceSequence_;
    emodel::LossPattern loss_;
    std::uint32_t g7231FramesAt63_ = 0;
    std::uint32_t g7231FramesAt53_ = 0;

    double roundTripSumMs_ = 0;
    double roundTripMaxMs_ = 0;
    std::uint32_t roundTripCount_ = 0;

    std::optional<VoiceQuality> results_;
};

}  // namespace tamsor
