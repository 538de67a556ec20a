// Ethernet and what stands between it and IP: VLAN tags, PPPoE and ARP.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseEthernet(Context& context, ByteCursor frame);

}  // namespace tamsor::decode
