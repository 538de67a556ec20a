// Q.931 and QSIG carried over TCP from a signalling gateway: each message behind a 12-byte header whose
// last two bytes give the message's length.
#pragma once

#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

Framing FrameBackhaul(Bytes stream, std::size_t scanned);
// Records Q931OverTcp, or QsigOverTcp on a port mapped to QSIG, and then the message's fields.
void ParseBackhaul(Context& context, ByteCursor message);

}  // namespace tamsor::decode
