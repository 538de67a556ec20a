// MGCP commands and responses (RFC 3435), with the messages piggybacked behind them.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

// Records the first message of the datagram; each message behind it becomes a follow-up.
void ParseMgcp(Context& context, ByteCursor message);

}  // namespace tamsor::decode
