// T.38 fax relay, over UDPTL and over TCP with or without TPKT.
#pragma once

#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

void ParseT38(Context& context, ByteCursor packet);
Framing FrameT38(Bytes stream, std::size_t scanned);

// False for the RTP that a fax port carries before the switch to T.38, or after a refused one.
bool MayBeUdptl(Bytes datagram);

}  // namespace tamsor::decode
