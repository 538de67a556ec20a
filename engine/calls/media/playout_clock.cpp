#include "engine/calls/media/playout_clock.h"

#include <cstdlib>

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {
namespace {

// A moved anchor is offset by this many RTP units times the relative drift.
constexpr std::int64_t kDriftGain = 200;

}  // namespace

void PlayoutClock::Anchor(std::uint32_t arrival, std::uint32_t timestamp) {
    anchorArrival_ = arrival;
    anchorTimestamp_ = timestamp;
}

PlayoutClock::Verdict PlayoutClock::Advance(std::uint32_t arrival, std::uint32_t timestamp,
                                            std::int32_t depth, std::uint32_t clockRate) {
    const std::uint32_t timestampDistance = WrappingDistance(timestamp, anchorTimestamp_);
    const std::uint32_t arrivalDistance = WrappingDistance(arrival, anchorArrival_);
    const std::uint32_t deadline = anchorArrival_ + depth + timestampDistance;
    const std::int64_t drift = std::int64_t{timestampDistance} - arrivalDistance;

    if (std::abs(drift) > std::int64_t{kTimestampLeapSeconds} * clockRate) {
        Anchor(arrival, timestamp);
    }
    const std::uint32_t dueTimestamp = anchorTimestamp_ + (arrival - anchorArrival_) - depth;

    if (timestampDistance > clockRate && arrivalDistance > clockRate) {
        const auto offset = static_cast<std::uint32_t>(
            (std::abs(drift) * kDriftGain + timestampDistance - 1) / timestampDistance);
        if (drift > 0) {
            Anchor(arrival + offset, timestamp);
        } else {
            Anchor(arrival, timestamp + offset);
        }
    }
    return {WrappingDifference(arrival, deadline) <= 0, dueTimestamp};
}

}  // namespace tamsor
