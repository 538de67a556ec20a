#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {

// The timing of a fixed jitter buffer: it ties RTP timestamps to arrival times through an anchor
// packet, and follows the drift between the sender's clock and the capture's. All values are in RTP
// units. One thread at a time.
class PlayoutClock {
public:
    struct Verdict {
        bool inTime;
        std::uint32_t dueTimestamp;  // The latest timestamp whose play-out time has come.
    };

    void Anchor(std::uint32_t arrival, std::uint32_t timestamp) {
        anchorArrival_ = arrival;
        anchorTimestamp_ = timestamp;
    }

    // Judges a packet against a buffer of the given depth, and may move the anchor to it. Every packet
    // of a stream comes here, so it is kept where its callers can see it whole.
    Verdict Advance(std::uint32_t arrival, std::uint32_t timestamp, std::int32_t depth,
                    std::uint32_t clockRate) {
        const std::uint32_t timestampDistance = WrappingDistance(timestamp, anchorTimestamp_);
        const std::uint32_t arrivalDistance = WrappingDistance(arrival, anchorArrival_);
        const std::uint32_t deadline = anchorArrival_ + depth + timestampDistance;
        // Within a second of the anchor on both clocks the drift is no leap and none to follow.
        if (timestampDistance <= clockRate && arrivalDistance <= clockRate) {
            return {WrappingDifference(arrival, deadline) <= 0,
                    anchorTimestamp_ + (arrival - anchorArrival_) - depth};
        }
        const std::int64_t drift = std::int64_t{timestampDistance} - arrivalDistance;

        if (std::abs(drift) > std::int64_t{kTimestampLeapSeconds} * clockRate) {
            Anchor(arrival, timestamp);
        }
        const std::uint32_t dueTimestamp = anchorTimestamp_ + (arrival - anchorArrival_) - depth;

        if (timestampDistance > clockRate && arrivalDistance > clockRate) {
            FollowDrift(arrival, timestamp, drift, timestampDistance);
        }
        return {WrappingDifference(arrival, deadline) <= 0, dueTimestamp};
    }

private:
    // Once the anchor lies a second behind on both clocks it moves to the packet, offset by the drift.
    void FollowDrift(std::uint32_t arrival, std::uint32_t timestamp, std::int64_t drift,
                     std::uint32_t timestampDistance);

    std::uint32_t anchorArrival_ = 0;
    std::uint32_t anchorTimestamp_ = 0;
};

}  // namespace tamsor
