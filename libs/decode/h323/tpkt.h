// TPKT (RFC 1006), which marks the messages of H.225.0, H.245 and T.38 in a TCP stream.
#pragma once

#include <optional>

#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

bool StartsLikeTpkt(Bytes stream);
Framing FrameTpkt(Bytes stream, std::size_t scanned);

// Writes the header's lines and returns the message behind it. A header that is faulty, or that only keeps
// the connection alive, gives none and goes into the summary. A datagram is a message as it stands.
std::optional<ByteCursor> ReadTpkt(Context& context, ByteCursor packet);

}  // namespace tamsor::decode
