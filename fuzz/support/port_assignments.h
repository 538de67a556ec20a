// The protocols a user may assign to a port, for fuzzers that let an input choose one.
#pragma once

#include <optional>

#include "libs/decode/port_protocol.h"

namespace tamsor::fuzz {

// The first entry assigns nothing.
constexpr std::optional<PortProtocolId> kAssignments[] = {
    std::nullopt,
    PortProtocolId::Sip,
    PortProtocolId::Rtp,
    PortProtocolId::Rtcp,
    PortProtocolId::None,
    PortProtocolId::T38,
    PortProtocolId::H225,
    PortProtocolId::H245,
    PortProtocolId::H225Ras,
    PortProtocolId::Megaco,
    PortProtocolId::Mgcp,
    PortProtocolId::Corvomux,
    PortProtocolId::IsdnBackhaul,
    PortProtocolId::QsigBackhaul,
};

}  // namespace tamsor::fuzz
