// SIP messages (RFC 3261).
#pragma once

#include "libs/decode/context.h"
#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

void ParseSip(Context& context, ByteCursor message);
Framing FrameSip(Bytes stream, std::size_t scanned);

// Whether the bytes begin with a request line or a status line.
bool StartsLikeSip(Bytes bytes);
// For a datagram on a SIP port: whether it is a keep-alive or a message, however damaged.
bool MayBeSip(Bytes datagram);

}  // namespace tamsor::decode
