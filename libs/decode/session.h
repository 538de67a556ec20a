// What a Decoder remembers between frames, as its network and transport parsers see it.
#pragma once

#include <cstdint>
#include <deque>

#include "libs/decode/decoder.h"
#include "libs/decode/h323/h323_call.h"
#include "libs/decode/t38/fax_stream.h"
#include "libs/reassemble/flow_table.h"
#include "libs/reassemble/ip_reassembler.h"
#include "libs/reassemble/tcp_stream.h"

namespace tamsor::decode {

// The link-type name of follow-ups that hold an extension's messages.
inline constexpr std::string_view kExtensionLinkType = "Extension";

inline reassemble::FlowKey KeyOf(const PacketEndpoints& ends) {
    return {ends.source.GetOctets(), ends.destination.GetOctets(),
            std::uint64_t{ends.sourcePort} << 16 | ends.destinationPort};
}

inline PacketEndpoints Reversed(const PacketEndpoints& ends) {
    return {ends.destination, ends.source, ends.destinationPort, ends.sourcePort};
}

struct PortChoice {
    PortProtocolId protocol = PortProtocolId::None;
    // Which of the packet's two ports named the protocol.
    std::uint16_t port = 0;
};

// One direction of a TCP connection that carries a known protocol.
struct MessageStream {
    reassemble::TcpStream bytes;
    PortChoice choice;
    // What the framer has said of the unfinished message at the front.
    std::size_t needed = 0;
    std::size_t scanned = 0;

    std::size_t BufferedBytes() const { return bytes.BufferedBytes(); }
};

struct Session {
    static constexpr reassemble::FlowLimits kStreamLimits{
        .flows = 65536, .bytes = 64 << 20, .idleSeconds = 600};
    static constexpr reassemble::FlowLimits kCallLimits{
        .flows = 65536, .bytes = 16 << 20, .idleSeconds = 86400};

    const DecodeCallbacks& callbacks;
    // What lasts from one frame to the next. Decoder::HoldsState must answer for every member here: a frame
    // is decoded ahead of its turn, from its bytes alone, only while it says that nothing was left behind.
    reassemble::IpReassembler fragments{};
    reassemble::FlowTable<MessageStream> streams{kStreamLimits};
    reassemble::FlowTable<H323Call> h323Calls{kCallLimits};
    reassemble::FlowTable<FaxStream> faxStreams{kCallLimits};

    // These belong to the frame being decoded.
    std::uint32_t seconds = 0;
    std::deque<FollowUp> followUps{};
    std::uint16_t mappedPort = 0;
    Bytes extensionPayload{};
};

}  // namespace tamsor::decode
