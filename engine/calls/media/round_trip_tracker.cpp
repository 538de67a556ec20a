#include "engine/calls/media/round_trip_tracker.h"

#include <algorithm>

namespace tamsor {
namespace {

constexpr double kMicrosecondsPerCompactUnit = 1e6 / 65536;

// The middle 32 bits of the NTP time stamp, the form that LSR fields carry.
std::uint32_t GetCompactTime(const RtcpReport& report) {
    return report.ntpHigh << 16 | report.ntpLow >> 16;
}

}  // namespace

void CRoundTripTracker::AddSenderReport(const RtcpReport& report) {
    const auto isAboutOwn = [this](const RtcpReport::Block& block) { return block.ssrc == ownSsrc_; };
    if (!peerSsrc_ && std::ranges::any_of(report.blocks, isAboutOwn)) {
        peerSsrc_ = report.senderSsrc;
    }
    if (report.senderSsrc != peerSsrc_) {
        return;
    }
    const auto acknowledgement = std::ranges::find_if(
        report.blocks, [&](const RtcpReport::Block& block) { return block.lsr != 0 && isAboutOwn(block); });
    if (acknowledgement == report.blocks.end()) {
        peerBlocks_.erase(GetCompactTime(report));
    } else {
        peerBlocks_[GetCompactTime(report)] = *acknowledgement;
    }
}

std::optional<float> CRoundTripTracker::ComputeRoundTrip(const RtcpReport& report,
                                                         const RtcpReport::Block& block) const {
    const std::int64_t sent = GetCompactTime(report);
    const auto filed = peerBlocks_.find(block.lsr);
    if (sent == 0 || block.lsr == 0 || block.ssrc != peerSsrc_ || filed == peerBlocks_.end()) {
        return std::nullopt;
    }
    // The own side sent a report at peerBlock.lsr, the peer held it for peerBlock.dlsr, and the
    // peer's answer came back block.dlsr before this report left.
    const RtcpReport::Block& peerBlock = filed->second;
    const std::int64_t roundTrip = sent - block.dlsr - peerBlock.dlsr - peerBlock.lsr;
    if (roundTrip < 0) {
        return std::nullopt;
    }
    return static_cast<float>(static_cast<double>(roundTrip) * kMicrosecondsPerCompactUnit);
}

}  // namespace tamsor
