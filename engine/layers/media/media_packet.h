// What RTP and RTCP packets have in common for whoever sorts them into streams. Any thread.
#pragma once

#include <optional>

#include "engine/layers/media/media_endpoint.h"

namespace tamsor {

class CLayer;

// The same SSRC seen by two adapters is two streams.
struct MediaStreamId {
    std::uint32_t sourceId = 0;
    std::uint32_t ssrc = 0;  // For RTCP, the sender's.

    friend bool operator==(const MediaStreamId&, const MediaStreamId&) = default;
};

struct MediaPacket {
    MediaEndpoint endpoint;  // Where it is sent; for RTCP, the RTP endpoint of that port pair.
    MediaStreamId stream;
    // Where it comes from, the same way. A party that sends from the port it receives on (RFC 4961)
    // sends from the endpoint that it announced.
    MediaEndpoint source{};
};

// Nothing for a layer that is neither RTP nor RTCP. CFrameIndex::MakeEntry keys each media packet by the
// same two endpoints, read from the layer's ends without making the packet: a change to them here is made
// there too.
std::optional<MediaPacket> GetMediaPacket(const CLayer& layer);

}  // namespace tamsor
