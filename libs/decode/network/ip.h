// IPv4 and IPv6 with their options, extension headers and fragments.
#pragma once

#include <string_view>

#include "libs/decode/context.h"
#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

// Either version.
void ParseIp(Context& context, ByteCursor packet);

// The parser of a reassembled datagram's payload, by the link-type name of its follow-up; or null.
Parser FindIpPayloadParser(std::string_view linkType);

// Writes the records and the summary that an IP header with the context's addresses would give.
void RepeatAddresses(Context& context);

}  // namespace tamsor::decode
