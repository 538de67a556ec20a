// Compound RTCP packets (RFC 3550).
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseRtcp(Context& context, ByteCursor compound);

// Whether the datagram is a chain of RTCP packets, or at least starts with a sound report.
bool LooksLikeRtcp(Bytes datagram);

}  // namespace tamsor::decode
