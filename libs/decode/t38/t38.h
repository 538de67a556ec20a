// T.38 fax relay, over UDPTL and over TCP with or without TPKT.
#pragma once

#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

void ParseT38(Context& context, ByteCursor packet);
Framing FrameT38(Bytes stream, std::size_t scanned);

// False for the RTP of a port that signalling announced for voice too: before the switch to T.38, after a
// refused one, or after the return to voice.
bool MayBeUdptl(Bytes datagram);

}  // namespace tamsor::decode
