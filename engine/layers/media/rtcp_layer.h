// The layer of a compound RTCP packet: what its reports say about round trips.
#pragma once

#include <vector>

#include "engine/layers/decoding/fill_input.h"
#include "engine/layers/media/media_endpoint.h"
#include "engine/layers/network/transport_layers.h"

namespace tamsor {

struct RtcpReportBlock {
    // The stream that is reported on.
    std::uint32_t ssrc = 0;
    // The middle 32 bits of the NTP time in that stream's last sender report, and the time since then
    // in 1/65536 s.
    std::uint32_t lastSenderReport = 0;
    std::uint32_t delaySinceLastSenderReport = 0;

    friend bool operator==(const RtcpReportBlock&, const RtcpReportBlock&) = default;
};

class CRtcpLayer final : public CUdpLayer {
public:
    using CUdpLayer::CUdpLayer;

    void Fill(const FillInput& input);

    std::uint32_t GetSenderSsrc() const { return senderSsrc_; }
    // The three time stamps are zero unless it is one.
    bool IsSenderReport() const { return isSenderReport_; }
    std::uint32_t GetNtpHigh() const { return ntpHigh_; }
    std::uint32_t GetNtpLow() const { return ntpLow_; }
    std::uint32_t GetRtpTimestamp() const { return rtpTimestamp_; }
    const std::vector<RtcpReportBlock>& GetReportBlocks() const { return blocks_; }

    // Where the RTP stream of this packet's session goes: one port lower.
    MediaEndpoint GetMediaEndpoint() const;

    LayerTypeId GetTypeId() const override { return LayerTypeId::Rtcp; }
    bool Match(const CTsqEvent& event) const override;
    void UpdateStatistics(CTrafficStatistics& statistics) const override;
    Handle<CCallMessage> CreateCallMessage(CallMessageMode mode) const override;

private:
    std::string_view GetMarker() const override { return "RTCP"; }
    void Serialize(CRecordArchive& archive) override;

    std::uint32_t senderSsrc_ = 0;
    std::uint32_t ntpHigh_ = 0;
    std::uint32_t ntpLow_ = 0;
    std::uint32_t rtpTimestamp_ = 0;
    bool isSenderReport_ = false;
    std::vector<RtcpReportBlock> blocks_;
};

// Null for any other layer.
inline const CRtcpLayer* AsRtcpLayer(const CLayer& layer) {
    return layer.GetTypeId() == LayerTypeId::Rtcp ? static_cast<const CRtcpLayer*>(&layer) : nullptr;
}

}  // namespace tamsor
