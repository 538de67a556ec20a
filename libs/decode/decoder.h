// The entry to the decode library: a frame's bytes to field records and a summary, or to decode text.
// A decoder remembers fragments and streams between frames and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libs/decode/context.h"
#include "libs/decode/decoded_field.h"
#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

// What the decoder asks its owner.
class DecodeCallbacks {
public:
    virtual ~DecodeCallbacks() = default;

    virtual std::optional<PortProtocolId> LookUpPort(std::uint16_t port, TransportCode transport) const = 0;
    virtual std::optional<PortProtocolId> LookUpDynamicPort(std::uint16_t port, const IpAddress& address,
                                                            TransportCode transport) const = 0;
    // Whether signalling announced the endpoint of `LookUpDynamicPort` for RTP as well. Only then may a
    // datagram that its protocol refuses be something else; otherwise the signalling is believed.
    virtual bool IsDynamicPortSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                            TransportCode transport) const = 0;
    // The Framer of the extension on a TCP port. Its "message" may be several whole messages.
    virtual Framing FrameExtension(std::uint16_t port, Bytes stream, std::size_t scanned) const = 0;
};

// A reassembled datagram, or a message of a stream, that is to become a frame of its own.
struct FollowUp {
    std::string_view linkType;
    std::vector<std::uint8_t> bytes;
    PacketEndpoints endpoints;
    // These three are for a message; a datagram has None, and its own headers tell the rest.
    PortProtocolId protocol = PortProtocolId::None;
    TransportCode transport = TransportCode::Udp;
    std::uint16_t mappedPort = 0;
};

// Valid until the decoder's next decode.
struct DecodeResult {
    DecodedFields fields;
    std::string_view summary;
    bool isMalformed = false;
    // What the frame's payload was decoded as; Describe needs it.
    PortProtocolId protocol = PortProtocolId::None;
    TransportCode transport = TransportCode::Udp;
    std::uint32_t recollection = 0;
    // For the protocol Extension: the port that is mapped to it and the bytes for it to parse.
    std::uint16_t mappedPort = 0;
    Bytes extensionPayload;
};

class Decoder {
public:
    explicit Decoder(const DecodeCallbacks& callbacks);
    ~Decoder();

    // Follow-ups of the frame before that were not taken are dropped. `mode` tells a link's variant, as
    // TdmMode does.
    DecodeResult Decode(std::string_view linkType, Bytes frame, std::uint32_t seconds,
                        std::uint32_t mode = 0);
    // The next thing that the frame completed. Decoding one may add more.
    std::optional<FollowUp> TakeFollowUp();
    // `frame` is a copy of the follow-up's bytes, into which the result points.
    DecodeResult DecodeFollowUp(const FollowUp& followUp, Bytes frame);

    // Forgets every fragment and stream.
    void Reset();
    // Whether a decode so far has left something for later frames: fragments, streams, calls, fax
    // streams or follow-ups. A decoder that holds none has decoded each frame from its bytes alone.
    bool HoldsState() const;

private:
    Context Begin();
    DecodeResult Finish(const Context& context) const;

    Sink sink_;
    std::unique_ptr<Session> session_;
};

struct Description {
    std::string text;
    // The layer number for whatever is appended to the text.
    std::uint32_t nextLayer = 0;
};

// The decode text of a frame that Decode or DecodeFollowUp gave this protocol, transport and recollection.
// It depends on nothing else, so it is the same at any time and on any thread.
Description Describe(std::string_view linkType, Bytes frame, PortProtocolId protocol, TransportCode transport,
                     std::uint32_t recollection = 0, std::uint32_t mode = 0);

}  // namespace tamsor::decode
