// H.225.0 call signalling: a Q.931 message whose user-user element holds the H.323 part, with fast start
// channels and tunnelled H.245 and QSIG messages.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseH225(Context& context, ByteCursor packet);

}  // namespace tamsor::decode
