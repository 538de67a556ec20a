// Who sent a packet to whom.
#pragma once

#include <cstdint>

#include "libs/decode/ip_address.h"

namespace tamsor {

struct PacketEndpoints {
    IpAddress source;
    IpAddress destination;
    std::uint16_t sourcePort = 0;
    std::uint16_t destinationPort = 0;

    friend bool operator==(const PacketEndpoints&, const PacketEndpoints&) = default;
};

}  // namespace tamsor
