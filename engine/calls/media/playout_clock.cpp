#include "engine/calls/media/playout_clock.h"

namespace tamsor {
namespace {

// A moved anchor is offset by this many RTP units times the relative drift.
constexpr std::int64_t kDriftGain = 200;

}  // namespace

void PlayoutClock::FollowDrift(std::uint32_t arrival, std::uint32_t timestamp, std::int64_t drift,
                               std::uint32_t timestampDistance) {
    const auto offset = static_cast<std::uint32_t>((std::abs(drift) * kDriftGain + timestampDistance - 1) /
                                                   timestampDistance);
    if (drift > 0) {
        Anchor(arrival + offset, timestamp);
    } else {
        Anchor(arrival, timestamp + offset);
    }
}

}  // namespace tamsor
