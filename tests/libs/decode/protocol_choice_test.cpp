/*
 * Decodes single frames and checks which protocol the decoder takes each one for. A table pairs
 * payloads and ports with the expected protocol, and its test copies the port entries of a row
 * into the answers of a fresh decoder before it decodes, since those ports are asked during
 * decoding. Two smaller tests cover what the table leaves out: the header fields of RTP that was
 * found by its look, and SIP found in a TCP stream.
 */
#include <gmock/gmock.h>

#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using enum TransportCode;

const IpAddress kA = IpAddress::FromIpv4(0x0A000001);
const IpAddress kB = IpAddress::FromIpv4(0x0A000002);

std::string Options() {
    return SipDialog().Request("OPTIONS");
}

// An RTP header that passes every test of its own: version 2, payload type 0, no padding.
Packet RtpLike() {
    // The header test further down reads 7, 160 and 0xCAFE back, so these numbers and its
    // expectations change together.
    return RtpPacket({.payloadType = 0, .sequenceNumber = 7, .timestamp = 160, .ssrc = 0xCAFE});
}

// One UDP datagram from port `from` of kA to port `to` of kB. An expected None means that no
// protocol takes the payload. Both port lists are empty unless a row gives them, which leaves the
// choice to the default ports and the look of the payload.
struct ChoiceCase {
    std::string_view name;
    std::uint16_t from;
    std::uint16_t to;
    Packet payload;
    PortProtocolId expected;
    // Port map entries of the case: port, protocol.
    std::vector<std::pair<std::uint16_t, PortProtocolId>> mapped = {};
    // Ports as signalling would have announced them, asked after the port map and before the
    // default ports.
    std::vector<std::pair<std::uint16_t, PortProtocolId>> announced = {};
};

std::vector<ChoiceCase> ChoiceCases() {
    const std::string text = Options();
    const Packet sip(text.begin(), text.end());
    // A DNS query whose identification and flags make a valid RTP header of payload type 1.
    const Packet dns = FromHex("8001 0100 0001 0000 0000 0000 0365 7861 6d70 6c65 0000 0100 01");
    // 0x81 is binary 10000001: its two top bits read as RTP version 2 and the next octet as
    // payload type 1, so a test of the version alone would let this pass.
    const Packet netbios =
        FromHex("8101 0110 0001 0000 0000 0000 2045 4545 4545 4545 4545 4545 0000 2000 01");
    // 0xA3 reads as RTP version 2 with the padding bit set, while the last octet, which would then
    // count the padding, is 0.
    const Packet ntp = FromHex("a3 02 06 e9 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000");
    const Packet dhcp = FromHex("8101 0600 1234 5678 0000 0000 0000 0000 0000 0000 0000 0000");
    // The two top bits are 00, so this is not RTP version 2, whatever the ports are.
    const Packet stun = FromHex("0001 0000 2112 a442 0102 0304 0506 0708 090a 0b0c");
    const Packet rtcp = RtcpReceiverReport(0x1234, {{0xCAFE, 1, 2}});
    // Two empty lines without a start line: nothing but the port can make this SIP, hence the rows
    // for 5060 and for 5061 beside it.
    const Packet keepAlive = FromHex("0d0a 0d0a");
    // A mapped protocol that does not fit its payload does not end the search: RTP on port 7000,
    // mapped to SIP, still comes out as RTP. A port mapped to None does end it, even for a payload
    // with a SIP start line.
    return {
        {"SIP by its default port", 5060, 5060, sip, PortProtocolId::Sip},
        {"SIP by its start line on any port", 6000, 6001, sip, PortProtocolId::Sip},
        {"a user's None outweighs the default port",
         5060,
         5060,
         sip,
         PortProtocolId::None,
         {{5060, PortProtocolId::None}}},
        {"the port map outweighs the look",
         30000,
         7000,
         RtpLike(),
         PortProtocolId::Rtcp,
         {{7000, PortProtocolId::Rtcp}}},
        {"a datagram on a SIP port that is no SIP is offered to the others",
         30000,
         7000,
         RtpLike(),
         PortProtocolId::Rtp,
         {{7000, PortProtocolId::Sip}}},
        {"announced ports come before the default ones",
         5060,
         30000,
         RtpLike(),
         PortProtocolId::Rtp,
         {},
         {{30000, PortProtocolId::Rtp}}},
        {"the port map comes before announced ports",
         40000,
         30000,
         RtpLike(),
         PortProtocolId::Rtcp,
         {{30000, PortProtocolId::Rtcp}},
         {{30000, PortProtocolId::Rtp}}},
        {"the destination is asked before the source",
         7000,
         7002,
         RtpLike(),
         PortProtocolId::Rtp,
         {{7000, PortProtocolId::Sip}, {7002, PortProtocolId::Rtp}}},
        {"RTCP on a port mapped to RTP",
         30000,
         7002,
         rtcp,
         PortProtocolId::Rtcp,
         {{7002, PortProtocolId::Rtp}}},
        {"RTP without signalling", 16384, 20000, RtpLike(), PortProtocolId::Rtp},
        {"RTCP without signalling", 16385, 20001, rtcp, PortProtocolId::Rtcp},
        {"an RTP header on the MGCP call agent port", 16384, 2727, RtpLike(), PortProtocolId::Mgcp},
        // The lowest and the highest of the default ports, and their neighbours outside.
        {"RAS on its first port", 16384, 1718, RtpLike(), PortProtocolId::H225Ras},
        {"an RTP header just below the first RAS port", 16384, 1717, RtpLike(), PortProtocolId::Rtp},
        {"a keep-alive on the SIP port", 16384, 5060, keepAlive, PortProtocolId::Sip},
        {"a keep-alive just above the SIP port", 16384, 5061, keepAlive, PortProtocolId::None},
        {"MGCP on its gateway port", 16384, 2427, RtpLike(), PortProtocolId::Mgcp},
        {"payload type 72 is RTCP's, not RTP's", 16384, 20000, RtpPacket({.payloadType = 72}),
         PortProtocolId::None},
        {"DNS", 40000, 53, dns, PortProtocolId::None},
        {"DNS answer", 53, 40000, dns, PortProtocolId::None},
        {"multicast DNS", 5353, 5353, dns, PortProtocolId::None},
        {"NetBIOS", 137, 137, netbios, PortProtocolId::None},
        {"NTP", 40000, 123, ntp, PortProtocolId::None},
        {"DHCP", 68, 67, dhcp, PortProtocolId::None},
        {"STUN", 40000, 3478, stun, PortProtocolId::None},
        {"STUN between media ports", 16384, 20000, stun, PortProtocolId::None},
        {"an empty datagram", 16384, 20000, {}, PortProtocolId::None},
    };
}

TEST(ProtocolChoice, PortMapThenAnnouncedThenDefaultPortsThenTheLookOfThePayload) {
    for (const ChoiceCase& row : ChoiceCases()) {
        SCOPED_TRACE(row.name);
        DecodedFrames frames;
        for (const auto& [port, protocol] : row.mapped) {
            // Entries are kept by port and transport. The frames here are UDP, so an entry under
            // Tcp would not be asked.
            frames.answers.ports[{port, Udp}] = protocol;
        }
        for (const auto& [port, protocol] : row.announced) {
            frames.answers.announced[{port, Udp}] = protocol;
        }
        const Decoded decoded = frames.Decode(UdpFrame({kA, row.from}, {kB, row.to}, row.payload)).front();
        EXPECT_EQ(decoded.protocol, row.expected) << decoded.summary;
        if (row.expected == PortProtocolId::None) {
            // The headers below account for four fields. A fifth would mean that a protocol had
            // added its own although none was chosen.
            EXPECT_EQ(decoded.Ids().size(), 4u) << decoded.summary;
        }
    }
}

TEST(ProtocolChoice, RtpFoundWithoutSignallingCarriesItsHeader) {
    DecodedFrames frames;
    const Decoded decoded = frames.Decode(UdpFrame({kA, 16384}, {kB, 20000}, RtpLike())).front();
    // Payload type 0 is PCMU by the static assignment of RTP, so no signalling is needed to name
    // the codec.
    EXPECT_EQ(decoded.summary, "ETH->IP->UDP->RTP->PCMU");
    EXPECT_EQ(decoded.Find(FieldId::RtpSequenceNumber)->value, 7u);
    EXPECT_EQ(decoded.Find(FieldId::RtpTimestamp)->value, 160u);
    EXPECT_EQ(decoded.Find(FieldId::RtpSsrc)->value, 0xCAFEu);
}

TEST(ProtocolChoice, SipIsFoundByItsStartLineOverTcpToo) {
    DecodedFrames frames;
    // Neither port is mapped or announced, which leaves the start line to decide.
    TcpConnection connection({kA, 6000}, {kB, 6001});
    const std::vector<Decoded> decodes = frames.Decode(connection.FromClient(Options()));
    ASSERT_EQ(decodes.size(), 1u);
    EXPECT_EQ(decodes[0].protocol, PortProtocolId::Sip);
    EXPECT_EQ(decodes[0].transport, Tcp);
    EXPECT_EQ(decodes[0].summary, "ETH->IP->TCP->SIP->OPTIONS");
}

}  // namespace
}  // namespace tamsor::test
