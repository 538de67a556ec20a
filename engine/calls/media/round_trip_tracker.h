#pragma once

#include <optional>
#include <unordered_map>

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {

// Finds the round-trip time between the sender of a stream and its receiver from the RTCP reports of
// both. Only the reports' own clocks take part, so it does not matter where they were captured. One
// thread at a time.
class CRoundTripTracker {
public:
    void SetOwnSsrc(std::uint32_t ssrc) { ownSsrc_ = ssrc; }

    // The first sender that reports on the own SSRC is the peer; its reports are filed.
    void AddSenderReport(const RtcpReport& report);

    // Microseconds, when `block` of `report` acknowledges a filed report of the peer.
    std::optional<float> ComputeRoundTrip(const RtcpReport& report, const RtcpReport::Block& block) const;

private:
    std::optional<std::uint32_t> ownSsrc_;
    std::optional<std::uint32_t> peerSsrc_;

    // What each sender report of the peer said about the own SSRC, by the report's compact NTP time.
    std::unordered_map<std::uint32_t, RtcpReport::Block> peerBlocks_;
};

}  // namespace tamsor
