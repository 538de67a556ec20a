// H.225.0 registration, admission and status, between endpoints and their gatekeeper.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseRas(Context& context, ByteCursor datagram);

}  // namespace tamsor::decode
