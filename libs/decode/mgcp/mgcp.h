// MGCP commands and responses (RFC 3435), with the messages piggybacked behind them.
#pragma once

#include "libs/decode/context.h"
#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

// Records the first message of the datagram; each message behind it becomes a follow-up.
void ParseMgcp(Context& context, ByteCursor message);

// Cuts an MGCP stream over TCP into messages, each piggybacked one apart.
Framing FrameMgcp(Bytes stream, std::size_t scanned);

}  // namespace tamsor::decode
