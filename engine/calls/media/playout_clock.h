#pragma once

#include <cstdint>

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

    void Anchor(std::uint32_t arrival, std::uint32_t timestamp);

    // Judges a packet against a buffer of the given depth, and may move the anchor to it.
    Verdict Advance(std::uint32_t arrival, std::uint32_t timestamp, std::int32_t depth,
                    std::uint32_t clockRate);

private:
    std::uint32_t anchorArrival_ = 0;
    std::uint32_t anchorTimestamp_ = 0;
};

}  // namespace tamsor
