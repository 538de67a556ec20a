#pragma once

#include <cstdint>

#include "libs/decode/byte_cursor.h"
#include "libs/decode/packet_endpoints.h"
#include "libs/decode/port_protocol.h"
#include "libs/decode/sink.h"

namespace tamsor::decode {

struct Session;

// What the parsers of one frame share. Each fills in what the next one needs.
struct Context {
    Sink& sink;
    // What is remembered between frames. Null in a detail decode, which changes nothing.
    Session* session = nullptr;
    // Not known in the detail decode of a follow-up, so no line may depend on them.
    PacketEndpoints endpoints{};
    TransportCode transport = TransportCode::Udp;
    // The application protocol: found by a normal decode, given to a detail decode.
    PortProtocolId protocol = PortProtocolId::None;
    // What the protocol's parser knew from earlier frames, in a form of its own: set by a normal decode,
    // given to a detail decode.
    std::uint32_t recollection = 0;
    // How the frame's owner asks for a link to be read, as for the variants of a TDM link.
    std::uint32_t mode = 0;
    // IP headers met so far.
    int ipDepth = 0;
    // The IP length reaches this many bytes beyond the frame, and nothing shows it to be false: the
    // capture may have kept only the start of the packet. Parsers above take what is there as its start.
    std::size_t uncapturedBytes = 0;

    // Has a further message of the same datagram decoded as a frame of its own, after this one.
    void QueueFollowUp(Bytes message);
};

}  // namespace tamsor::decode
