#include "libs/decode/protocol_table.h"

#include <array>

#include "libs/decode/corvomux/corvomux.h"
#include "libs/decode/h323/h225.h"
#include "libs/decode/h323/h245.h"
#include "libs/decode/h323/ras.h"
#include "libs/decode/h323/tpkt.h"
#include "libs/decode/megaco/megaco.h"
#include "libs/decode/mgcp/mgcp.h"
#include "libs/decode/network/ethernet.h"
#include "libs/decode/network/ip.h"
#include "libs/decode/q921/lapd.h"
#include "libs/decode/q931/backhaul.h"
#include "libs/decode/rtp/rtcp.h"
#include "libs/decode/rtp/rtp.h"
#include "libs/decode/sip/sip.h"
#include "libs/decode/ss7/mtp.h"
#include "libs/decode/t38/t38.h"

namespace tamsor::decode {
namespace {

constexpr ApplicationProtocol kApplicationProtocols[] = {
    {PortProtocolId::Rtp, "RTP", ParseRtp},
    {PortProtocolId::Rtcp, "RTCP", ParseRtcp},
    {PortProtocolId::Sip, "SIP", ParseSip, FrameSip, MayBeSip},
    {PortProtocolId::H225, "H.225", ParseH225, FrameTpkt},
    {PortProtocolId::H225Ras, "H.225-RAS", ParseRas},
    {PortProtocolId::H245, "H.245", ParseH245, FrameTpkt},
    {PortProtocolId::T38, "T.38", ParseT38, FrameT38, MayBeUdptl},
    {PortProtocolId::Mgcp, "MGCP", ParseMgcp, FrameMgcp},
    {PortProtocolId::Megaco, "MEGACO", ParseMegaco, FrameTpkt},
    {PortProtocolId::H248, "H.248", ParseMegaco, FrameTpkt},
    {PortProtocolId::IsdnBackhaul, "ISDN Backhaul", ParseBackhaul, FrameBackhaul},
    {PortProtocolId::QsigBackhaul, "QSIG Backhaul", ParseBackhaul, FrameBackhaul},
    {PortProtocolId::Corvomux, "corvomux", ParseCorvomux, FrameCorvomux, nullptr, true},
};

constexpr LinkType kLinkTypes[] = {
    {"ETH", ParseEthernet}, {"RAW", ParseIp}, {"Q.921", ParseLapd}, {"MTP2", ParseMtp2}, {"Q.703", ParseMtp2},
};

// Every datagram asks for its protocol's row twice, so the rows are found by the protocol's number.
constexpr std::size_t kNumberedProtocols = 32;
constexpr auto kRowOfProtocol = [] {
    std::array<const ApplicationProtocol*, kNumberedProtocols> rows{};
    for (const ApplicationProtocol& protocol : kApplicationProtocols) {
        rows[static_cast<std::size_t>(protocol.id)] = &protocol;
    }
    return rows;
}();

}  // namespace

const ApplicationProtocol* FindApplicationProtocol(PortProtocolId id) {
    const auto number = static_cast<std::size_t>(id);
    return number < kRowOfProtocol.size() ? kRowOfProtocol[number] : nullptr;
}

const LinkType* FindLinkType(std::string_view name) {
    // Every frame asks, with a name of a few letters, which a walk compares sooner than a call would.
    const auto isNamed = [&](std::string_view known) {
        if (known.size() != name.size()) {
            return false;
        }
        for (std::size_t index = 0; index < known.size(); ++index) {
            if (known[index] != name[index]) {
                return false;
            }
        }
        return true;
    };
    for (const LinkType& link : kLinkTypes) {
        if (isNamed(link.name)) {
            return &link;
        }
    }
    return nullptr;
}

}  // namespace tamsor::decode
