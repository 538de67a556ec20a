// The RTP and RTCP packets that the stream analysis is fed, as plain values.
#pragma once

// What the stream analysis needs to know of an RTP or RTCP packet, as plain values.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/frame_store.h"
#include "engine/layers/media/payload_type.h"

namespace tamsor {

// How far sequence numbers may move before the sender counts as restarted (RFC 3550 A.1).
inline constexpr int kMaxDropout = 3000;
inline constexpr int kMaxMisorder = 100;

// A timestamp step this long is a change of time base, not a pause.
inline constexpr std::uint32_t kTimestampLeapSeconds = 60;

// The gain of the RFC 3550 jitter estimator.
inline constexpr double kJitterGain = 1.0 / 16;

struct CRtpPacketItem {
    FrameNumber frameNumber = kNoFrame;
    std::uint32_t seconds = 0;  // Capture time.
    std::uint32_t microseconds = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
    std::uint16_t sequence = 0;
    std::uint8_t payloadType = 0;
    bool telephoneEvent = false;
    std::optional<CPayloadType> negotiated;
    std::span<const std::uint8_t> payload;  // Borrowed; whoever keeps the packet copies it.

    // The negotiated descriptor, else the registered one of the payload type, else null.
    const CPayloadType* GetDescriptor() const {
        return negotiated ? &*negotiated : PayloadTypeRegistry::Find(payloadType);
    }

    // Neither a telephone event nor comfort noise.
    bool IsVoice() const {
        const int encoding = negotiated ? negotiated->GetEncoding() : payloadType;
        return !telephoneEvent && encoding != kEncodingComfortNoise;
    }

    // The capture time in RTP units. It wraps, so only differences mean anything.
    std::uint32_t GetArrival(std::uint32_t clockRate) const {
        constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;
        constexpr std::uint32_t kArrivalEpoch = 0x3F000000;
        const std::uint64_t fraction =
            (std::uint64_t{microseconds} * clockRate + kMicrosecondsPerSecond / 2) / kMicrosecondsPerSecond;
        return static_cast<std::uint32_t>(fraction) + (seconds - kArrivalEpoch) * clockRate;
    }
};

struct RtcpReport {
    struct Block {
        std::uint32_t ssrc = 0;  // The source reported on.
        std::uint32_t lsr = 0;
        std::uint32_t dlsr = 0;
    };

    bool senderReport = false;
    std::uint32_t senderSsrc = 0;
    std::uint32_t ntpHigh = 0;
    std::uint32_t ntpLow = 0;
    std::vector<Block> blocks;
};

// The clock of one stream. Events and comfort noise tick with the voice they accompany, whatever
// their own payload type says.
class StreamClockRate {
public:
    std::uint32_t Update(const CRtpPacketItem& packet) {
        return Update(packet.IsVoice(), packet.GetDescriptor());
    }
    // For a caller that has asked the packet already.
    std::uint32_t Update(bool voice, const CPayloadType* descriptor) {
        if (voice) {
            rate_ = descriptor ? descriptor->GetClockRate() : kDefaultClockRate;
        }
        return rate_;
    }
    std::uint32_t Get() const { return rate_; }

private:
    std::uint32_t rate_ = kDefaultClockRate;
};

// The shorter way round between two wrapping values: the difference, or its negation when that is
// shorter, which it is when the difference reads as negative.
constexpr std::uint32_t WrappingDistance(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t difference = a - b;
    return static_cast<std::int32_t>(difference) < 0 ? 0U - difference : difference;
}

// How far `a` lies after `b`; negative when before.
constexpr std::int32_t WrappingDifference(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

constexpr int SequenceDifference(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::int16_t>(a - b);
}

}  // namespace tamsor
