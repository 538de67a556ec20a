// Decides which protocol a UDP or TCP payload is, and hands the payload to it.
#pragma once

#include <optional>

#include "libs/decode/context.h"
#include "libs/decode/session.h"

namespace tamsor::decode {

// The user's port map decides first, then the announced ports, then the well-known ones, then a SIP
// start line; nothing when none of them tells. For a normal decode only.
std::optional<PortChoice> ChooseProtocol(const Context& context, Bytes payload);
// The same, and last whether the datagram looks like RTP or RTCP.
PortChoice ChooseForDatagram(const Context& context, Bytes payload);

void ParseMessage(Context& context, PortChoice choice, ByteCursor message);
// Shows bytes that belong to no known protocol.
void ParseData(Context& context, ByteCursor data);

}  // namespace tamsor::decode
