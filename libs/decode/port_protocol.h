#pragma once

#include <cstdint>

namespace tamsor {

// The protocols that can run on a port. The numbers are stored in the user's port assignments.
enum class PortProtocolId : std::uint32_t {
    Sip = 3,
    Megaco = 4,
    Mgcp = 5,
    Rtp = 6,
    H225 = 7,
    H245 = 8,
    H248 = 9,
    H225Ras = 10,
    Corvomux = 11,
    Rtcp = 12,
    None = 13,
    T38 = 14,
    IsdnBackhaul = 15,
    QsigBackhaul = 16,
    Extension = 500,
};

enum class TransportCode : std::uint32_t { Udp = 1, Tcp = 2 };

struct PortMapEntry {
    std::uint32_t port = 0;
    PortProtocolId protocol = PortProtocolId::None;
    TransportCode transport = TransportCode::Udp;

    friend bool operator==(const PortMapEntry&, const PortMapEntry&) = default;
};

// The ports that the decoder knows without being told, in the order in which users see them.
inline constexpr PortMapEntry kDefaultPorts[] = {
    {2427, PortProtocolId::Mgcp, TransportCode::Udp},    {2944, PortProtocolId::Megaco, TransportCode::Udp},
    {5060, PortProtocolId::Sip, TransportCode::Udp},     {2427, PortProtocolId::Mgcp, TransportCode::Tcp},
    {2944, PortProtocolId::Megaco, TransportCode::Tcp},  {5060, PortProtocolId::Sip, TransportCode::Tcp},
    {1720, PortProtocolId::H225, TransportCode::Tcp},    {1718, PortProtocolId::H225Ras, TransportCode::Udp},
    {1719, PortProtocolId::H225Ras, TransportCode::Udp}, {1720, PortProtocolId::H225Ras, TransportCode::Udp},
    {2945, PortProtocolId::H248, TransportCode::Udp},    {2945, PortProtocolId::H248, TransportCode::Tcp},
};

}  // namespace tamsor
