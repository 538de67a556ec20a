#include "engine/layers/media/media_packet.h"

#include "engine/layers/media/rtcp_layer.h"
#include "engine/layers/media/rtp_layer.h"

namespace tamsor {

std::optional<MediaPacket> GetMediaPacket(const CLayer& layer) {
    if (const CRtpLayer* rtp = AsRtpLayer(layer)) {
        return MediaPacket{rtp->GetMediaEndpoint(), {layer.GetFrame().GetSourceId(), rtp->GetSsrc()}};
    }
    if (const CRtcpLayer* rtcp = AsRtcpLayer(layer)) {
        return MediaPacket{rtcp->GetMediaEndpoint(), {layer.GetFrame().GetSourceId(), rtcp->GetSenderSsrc()}};
    }
    return std::nullopt;
}

}  // namespace tamsor
