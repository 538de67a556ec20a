/*
 * Checks how the network layers of a frame are decoded, from Ethernet through VLAN, PPPoE and IP
 * to UDP and TCP, in whole, cut, tunnelled and falsified frames. Small builders put packets
 * together from two IPv4 and two IPv6 hosts, and several tests walk a table of such frames. A
 * DecodedFrames decodes the bytes, and its first result is compared by summary path, ids in their
 * order, values and malformed mark. A damaged header must keep the records read before the damage.
 */
#include <gmock/gmock.h>

#include "tests/libs/decode/decoded_frames.h"

namespace tamsor::test {
namespace {

using enum FieldId;
using testing::ElementsAreArray;

const Host kAlice("10.0.0.1", 40000);
const Host kBob("10.0.0.2", 9);
const Host kAlice6("2001:db8::1", 40000);
const Host kBob6("2001:db8::2", 9);

Packet Joined(std::initializer_list<Packet> parts) {
    PacketWriter writer;
    for (const Packet& part : parts) {
        writer.Add(part);
    }
    return writer.Get();
}

Packet Udp() {
    return IpPacket(kAlice.address, kBob.address, kIpProtocolUdp,
                    UdpDatagram(kAlice, kBob, AsBytes("hello")));
}

// firstHeader names the type of the first extension; each extension names its successor in its own
// first byte, and the last must name UDP for the datagram to be found.
Packet Udp6(std::uint8_t firstHeader, const Packet& extensions) {
    return IpPacket(kAlice6.address, kBob6.address, firstHeader,
                    Joined({extensions, UdpDatagram(kAlice6, kBob6, AsBytes("hello"))}));
}

struct NetworkCase {
    std::string_view name;
    Packet frame;
    std::string_view summary;
    std::vector<FieldId> ids;
};

const std::vector<FieldId> kUdpIds = {SourceAddress, DestinationAddress, UdpSourcePort, UdpDestinationPort};

std::vector<NetworkCase> NetworkCases() {
    // In 0064 8100 00C8 0800 the outer tag is followed by the type of a second tag, and that one
    // by the type of IPv4. The PPPoE length 0023 is 35: two protocol bytes, 20 for IP, 8 for UDP
    // and 5 for hello. The IPv6 row starts with type 0, whose first byte 3c leads to the second
    // extension, whose 11 leads to UDP.
    return {
        {"plain", UdpFrame(kAlice, kBob, "hello"), "ETH->IP->UDP", kUdpIds},
        {"stacked VLAN tags", EthernetFrame(0x88A8, Joined({FromHex("0064 8100 00C8 0800"), Udp()})),
         "ETH->VLAN->VLAN->IP->UDP", kUdpIds},
        {"PPPoE session", EthernetFrame(0x8864, Joined({FromHex("11 00 0001 0023 0021"), Udp()})),
         "ETH->PPPoE->IP->UDP", kUdpIds},
        {"PPPoE discovery",
         EthernetFrame(0x8863, FromHex("11 09 0000 0004 0101 0000")),
         "ETH->PPPoE->PADI",
         {}},
        {"ARP",
         EthernetFrame(0x0806, FromHex("0001 0800 06 04 0001 020000000001 0a000001 000000000000 0a000002")),
         "ETH->ARP->Request",
         {}},
        {"IPv6 with hop-by-hop and destination options",
         EthernetFrame(0x86DD, Udp6(0, FromHex("3c00 0000 0000 0000 1100 0000 0000 0000"))), "ETH->IPv6->UDP",
         kUdpIds},
        {"IP in IP",
         IpFrame(IpAddress::FromIpv4(0xC0000201), IpAddress::FromIpv4(0xC0000202), 4, Udp()),
         "ETH->IP->IP->UDP",
         {SourceAddress, DestinationAddress, SourceAddress, DestinationAddress, UdpSourcePort,
          UdpDestinationPort}},
        {"TCP without payload",
         TcpFrame(kAlice, kBob, "", {1, 0, kTcpSyn}),
         "ETH->IP->TCP->SYN",
         {SourceAddress, DestinationAddress, TcpSourcePort, TcpDestinationPort}},
        {"ICMP echo",
         IpFrame(kAlice.address, kBob.address, 1, FromHex("0800 f7fe 0001 0000")),
         "ETH->IP->ICMP",
         {SourceAddress, DestinationAddress}},
        {"raw Ethernet type", EthernetFrame(0x88CC, FromHex("0207 0400")), "ETH->LLDP", {}},
    };
}

TEST(NetworkDecode, EachHeaderAddsItsNameAndTheAddressesAndPortsComeFirst) {
    for (const NetworkCase& row : NetworkCases()) {
        SCOPED_TRACE(row.name);
        DecodedFrames frames;
        const Decoded decoded = frames.Decode(row.frame).front();
        EXPECT_TRUE(decoded.summary.starts_with(row.summary)) << decoded.summary;
        EXPECT_THAT(decoded.Ids(), ElementsAreArray(row.ids));
        EXPECT_FALSE(decoded.isMalformed);
    }
}

TEST(NetworkDecode, AddressesArePassedFirstOctetHighOrAsSixteenRawBytes) {
    DecodedFrames frames;
    const Decoded ipv4 = frames.Decode(UdpFrame(kAlice, kBob, "x")).front();
    EXPECT_EQ(ipv4.fields[0].value, 0x0A000001u);
    EXPECT_EQ(ipv4.fields[1].value, 0x0A000002u);
    EXPECT_EQ(ipv4.fields[2].value, 40000u);
    EXPECT_EQ(ipv4.fields[3].value, 9u);

    const Decoded ipv6 = frames.Decode(UdpFrame(kAlice6, kBob6, "x")).front();
    // Sixteen octets do not fit the number, so it stays zero and the text carries them raw, not in
    // printable form.
    EXPECT_EQ(ipv6.fields[0].value, 0u);
    EXPECT_EQ(ipv6.fields[0].text, std::string(AsText(kAlice6.address.GetOctets())));
    EXPECT_EQ(ipv6.fields[1].text, std::string(AsText(kBob6.address.GetOctets())));
}

TEST(NetworkDecode, InnerHeadersOfATunnelWin) {
    DecodedFrames frames;
    const Decoded decoded =
        frames.Decode(IpFrame(IpAddress::FromIpv4(0xC0000201), IpAddress::FromIpv4(0xC0000202), 4, Udp()))
            .front();
    // Both headers leave their records, the outer one first, so a reader that takes the last value
    // gets the inner address 10.0.0.1.
    EXPECT_THAT(decoded.ValuesOf(SourceAddress), ElementsAreArray({0xC0000201u, 0x0A000001u}));
}

TEST(NetworkDecode, HeadersCutShortAreMalformedAndKeepWhatCameBefore) {
    const Packet whole = UdpFrame(kAlice, kBob, "hello");
    struct Cut {
        std::size_t size;
        std::string_view summary;
        std::vector<FieldId> ids;
    };
    // Ethernet takes 14 bytes and IPv4 20. Two bytes of UDP hold one port, which is too little for
    // a record or for the name; six hold both ports, which are recorded although the header is
    // incomplete.
    const Cut cuts[] = {
        {10, "ETH", {}},
        {14 + 12, "ETH->IP", {}},
        {14 + 20 + 2, "ETH->IP", {SourceAddress, DestinationAddress}},
        {14 + 20 + 6, "ETH->IP->UDP", kUdpIds},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.size);
        DecodedFrames frames;
        const Decoded decoded = frames.Decode(Packet(whole.begin(), whole.begin() + cut.size)).front();
        EXPECT_EQ(decoded.summary, cut.summary);
        EXPECT_THAT(decoded.Ids(), ElementsAreArray(cut.ids));
        EXPECT_TRUE(decoded.isMalformed);
    }
}

// A frame keeps no length from the wire, so the UDP datagram inside tells a capture that kept only the
// start of a packet (cut by as much; tshark lets it pass) from a false total length (the datagram ends
// within the frame; tshark: "IPv4 total length exceeds packet length (39 bytes)", an error). Without a
// datagram to tell, the line says only what the frame shows.
TEST(NetworkDecode, ALengthBeyondTheFrameIsNamedForWhatItIs) {
    constexpr std::size_t kTotalLength = 14 + 2;
    const auto withTotalLength = [](Packet frame, std::uint8_t length) {
        frame[kTotalLength] = 0;
        frame[kTotalLength + 1] = length;
        return frame;
    };
    const Packet udp = UdpFrame(kAlice, kBob, std::string(200, 'x'));
    const Packet tcp = TcpFrame(kAlice, kBob, std::string(200, 'x'));
    // The UDP frame has 14 + 20 + 8 + 200 = 242 bytes, so cutting at 60 loses 182. With hello
    // world the packet has 20 + 8 + 11 = 39 bytes, and a claimed 60 exceeds it by 21. The TCP
    // frame has 254 bytes, 194 of them beyond the cut, but no datagram length says why.
    const struct {
        std::string_view what;
        Packet frame;
        std::string line;
        bool isMalformed;
    } cases[] = {
        {"cut by the capture", Packet(udp.begin(), udp.begin() + 60),
         "<10, 2, 2>|  Bytes not captured: 182\n", false},
        {"false total length", withTotalLength(UdpFrame(kAlice, kBob, "hello world"), 60),
         "<10, 2, 2>|  The length exceeds the packet by 21 bytes\xF5\n", true},
        {"nothing to tell", Packet(tcp.begin(), tcp.begin() + 60),
         "<10, 2, 2>|  Bytes beyond the frame: 194\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedFrames frames;
        const Decoded decoded = frames.Decode(c.frame).front();
        EXPECT_EQ(decoded.isMalformed, c.isMalformed);
        EXPECT_THAT(decoded.summary, testing::StartsWith("ETH->IP->"));
        EXPECT_THAT(decoded.Describe(), testing::HasSubstr(c.line));
    }
}

// The IPv4 header is read by its own numbers (RFC 791): its length in words, its version, its total length
// and its fragment fields; a fault keeps the records read before it.
TEST(NetworkDecode, AnIpv4HeaderIsReadByItsOwnLengthsAndAFaultKeepsWhatCameBefore) {
    constexpr std::size_t kIp = 14;
    constexpr std::size_t kHeaderSize = 20;
    const Packet plain = UdpFrame(kAlice, kBob, "hello");
    // Offsets count from the start of the IP header, and each call begins with an unchanged frame.
    // None of the rows adjusts the header checksum.
    const auto changed = [&](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
        Packet frame = plain;
        for (const auto& [at, value] : bytes) {
            frame[kIp + at] = value;
        }
        return frame;
    };
    // Four option bytes behind the header (three no-operations and the end of options), counted in the
    // header's length and in the total length.
    Packet options = changed({{0, 0x46}, {3, static_cast<std::uint8_t>(plain[kIp + 3] + 4)}});
    // Goes between the 20 bytes of the fixed header and the UDP header, as 0x46 now announces six
    // words, or 24 bytes; the total length grows from 33 to 37.
    options.insert(options.begin() + kIp + kHeaderSize, {1, 1, 1, 0});
    // A wrong version or a header below five words stops the decode before the addresses. The
    // other two faults come to light after them: 0x4F claims 60 bytes where 33 are there. Fragment
    // value 16 counts units of eight bytes, hence 128, and such a fragment has no UDP header, so
    // no ports.
    const struct {
        std::string_view what;
        Packet frame;
        std::string_view summary;
        std::vector<FieldId> ids;
        bool isMalformed;
    } cases[] = {
        {"options", options, "ETH->IP->UDP", kUdpIds, false},
        {"version 5", changed({{0, 0x55}}), "ETH->IP", {}, true},
        {"a header of four words", changed({{0, 0x44}}), "ETH->IP", {}, true},
        {"a total length below the header's",
         changed({{2, 0}, {3, 10}}),
         "ETH->IP",
         {SourceAddress, DestinationAddress},
         true},
        {"a header of fifteen words, longer than the frame",
         changed({{0, 0x4F}}),
         "ETH->IP",
         {SourceAddress, DestinationAddress},
         true},
        {"a fragment at offset 128",
         changed({{6, 0}, {7, 16}}),
         "ETH->IP->Fragment",
         {SourceAddress, DestinationAddress},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedFrames frames;
        const Decoded decoded = frames.Decode(c.frame).front();
        EXPECT_EQ(decoded.summary, c.summary);
        EXPECT_THAT(decoded.Ids(), ElementsAreArray(c.ids));
        EXPECT_EQ(decoded.isMalformed, c.isMalformed);
        // More than two ids means that ports were recorded; the other rows have no fields[2] to
        // read. With options, the right ports show that the header length was obeyed.
        if (c.ids.size() > 2) {
            EXPECT_EQ(decoded.fields[2].value, 40000u);
            EXPECT_EQ(decoded.fields[3].value, 9u);
        }
    }
}

TEST(NetworkDecode, ExcessiveNestingIsBounded) {
    Packet packet = Udp();
    for (int level = 0; level < 40; ++level) {
        // Each round wraps the packet in one more header of protocol 4, IP in IP, which makes 41
        // IP headers in all.
        packet = IpPacket(kAlice.address, kBob.address, 4, packet);
    }
    DecodedFrames frames;
    const Decoded decoded =
        frames.Decode(Joined({FromHex("020000000002 020000000001 0800"), packet})).front();
    EXPECT_TRUE(decoded.isMalformed);
    EXPECT_THAT(decoded.Describe(), testing::HasSubstr("Too many nested IP headers"));
}

}  // namespace
}  // namespace tamsor::test
