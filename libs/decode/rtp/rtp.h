// RTP (RFC 3550) and its telephone events (RFC 2833).
#pragma once

#include <cstdint>
#include <string_view>

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseRtp(Context& context, ByteCursor packet);

// Whether the header is that of an RTP packet and its lengths fit.
bool LooksLikeRtp(Bytes packet, std::size_t uncapturedBytes = 0);

// "0" to "9", "*", "#", "A" to "D" and "Flash"; empty for every other event.
std::string_view TelephoneEventName(std::uint32_t event);

}  // namespace tamsor::decode
