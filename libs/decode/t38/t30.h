// The signals of ITU-T T.30 in T.38's bit order, in which the bit sent first is a byte's highest.
#pragma once

#include <cstdint>
#include <string_view>

#include "libs/decode/sink.h"

namespace tamsor::decode {

// "DIS" for 0x01.
std::string_view T30SignalName(std::uint8_t facsimileControl);

// `frame` starts at the facsimile control field, and may end before the information field does.
void DescribeT30(Sink& sink, ByteCursor frame);

}  // namespace tamsor::decode
