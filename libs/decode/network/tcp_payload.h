// Cuts TCP streams into messages so that each appears exactly once. A message that starts its segment and
// lies whole in it belongs to that frame; every other one becomes a follow-up.
#pragma once

#include <cstdint>
#include <string>

#include "libs/decode/context.h"

namespace tamsor::decode {

struct TcpSegment {
    enum Flags : std::uint8_t { kFin = 0x01, kSyn = 0x02, kReset = 0x04, kAcknowledge = 0x10 };

    std::uint32_t sequence = 0;
    std::uint32_t acknowledgement = 0;
    std::uint8_t flags = 0;
    ByteCursor payload;

    bool Has(Flags flag) const { return (flags & flag) != 0; }
    // "SYN,ACK"
    std::string FlagNames() const;
};

void ParseTcpPayload(Context& context, const TcpSegment& segment);

}  // namespace tamsor::decode
