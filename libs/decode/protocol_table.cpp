#include "libs/decode/protocol_table.h"

#include "libs/decode/network/ethernet.h"
#include "libs/decode/network/ip.h"
#include "libs/decode/rtp/rtcp.h"
#include "libs/decode/rtp/rtp.h"
#include "libs/decode/sip/sip.h"

namespace tamsor::decode {
namespace {

constexpr ApplicationProtocol kApplicationProtocols[] = {
    {PortProtocolId::Rtp, "RTP", ParseRtp},
    {PortProtocolId::Rtcp, "RTCP", ParseRtcp},
    {PortProtocolId::Sip, "SIP", ParseSip, FrameSip, MayBeSip},
};

constexpr LinkType kLinkTypes[] = {
    {"ETH", ParseEthernet},
    {"RAW", ParseIp},
};

}  // namespace

const ApplicationProtocol* FindApplicationProtocol(PortProtocolId id) {
    for (const ApplicationProtocol& protocol : kApplicationProtocols) {
        if (protocol.id == id) {
            return &protocol;
        }
    }
    return nullptr;
}

const LinkType* FindLinkType(std::string_view name) {
    for (const LinkType& link : kLinkTypes) {
        if (link.name == name) {
            return &link;
        }
    }
    return nullptr;
}

}  // namespace tamsor::decode
