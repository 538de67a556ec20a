// What a new layer is filled from. It lives for that one call, under the decode engine's lock.
#pragma once

#include <string_view>

#include "libs/decode/byte_cursor.h"
#include "libs/decode/decoded_field.h"
#include "libs/decode/packet_endpoints.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

class CDynamicPortTable;

struct FillInput {
    // The records behind the one that names the protocol.
    DecodedFields fields;
    PacketEndpoints endpoints;
    TransportCode transport;
    CDynamicPortTable& dynamicPorts;
    // The bytes that were decoded, which the layer's frame will hold: a record's text that lies in them
    // may be kept as its place.
    Bytes frame{};

    // The identifier of the call that announced the packet's destination, or else its source.
    std::string_view FindAnnouncingCall() const;
};

}  // namespace tamsor
