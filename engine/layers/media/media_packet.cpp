/*
 * Reduces an RTP or RTCP layer to its destination, source and stream identity, with RTCP ports
 * lowered to those of the RTP stream. An RTCP packet from port 5005 to 6001 thus counts as one
 * from 5004 to 6000.
 */
#include "engine/layers/media/media_packet.h"

#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {

std::optional<MediaPacket> GetMediaPacket(const CLayer& layer) {
    if (const CRtpLayer* rtp = AsRtpLayer(layer)) {
        const PacketEndpoints& ends = rtp->GetEndpoints();
        return MediaPacket{rtp->GetMediaEndpoint(),
                           {layer.GetFrame().GetSourceId(), rtp->GetSsrc()},
                           {ends.source, ends.sourcePort}};
    }
    if (const CRtcpLayer* rtcp = AsRtcpLayer(layer)) {
        const PacketEndpoints& ends = rtcp->GetEndpoints();
        // GetMediaEndpoint has already lowered the destination port, so only the source port is
        // lowered here.
        return MediaPacket{rtcp->GetMediaEndpoint(),
                           {layer.GetFrame().GetSourceId(), rtcp->GetSenderSsrc()},
                           {ends.source, static_cast<std::uint16_t>(ends.sourcePort - 1)}};
    }
    return std::nullopt;
}

}  // namespace tamsor
