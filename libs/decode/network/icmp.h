// ICMP for both versions of IP.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseIcmp(Context& context, ByteCursor message);
void ParseIcmpv6(Context& context, ByteCursor message);

}  // namespace tamsor::decode
