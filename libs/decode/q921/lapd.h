// Q.921 (LAPD), the link layer of the ISDN D channel, and the call control that its frames carry.
#pragma once

#include <cstdint>

#include "libs/decode/context.h"

namespace tamsor::decode {

// How a TDM link is to be read, as its frames' owner tells the decoder.
enum class TdmMode : std::uint32_t {
    Q921 = 0,
    Mtp2Ansi = 4,
    Mtp2Itu = 5,
    Mtp2Japan = 6,
    Mtp2China = 7,
    Q921Qsig = 16,
};

// A frame of a D channel: its address and control fields, and the Q.931 message of an information
// frame, which is read as QSIG in TdmMode::Q921Qsig. Records Q931 or Qsig before the message's fields,
// or Q921WithoutMessage.
void ParseLapd(Context& context, ByteCursor frame);

}  // namespace tamsor::decode
