// The information elements that follow the header of a Q.931 message.
#pragma once

#include "libs/decode/q931/q931.h"

namespace tamsor::decode {

// Writes the lines of every element and notes in `message` what identifies the call.
void ReadQ931Elements(Sink& sink, ByteCursor bytes, Q931Dialect dialect, Q931Message& message);

}  // namespace tamsor::decode
