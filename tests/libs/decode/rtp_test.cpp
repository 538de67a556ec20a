/*
 * Builds RTP and RTCP payloads, wraps them in a UDP frame between two fixed hosts and checks the
 * records, summary, malformed mark and detail text of the decode. Ordinary payloads go through
 * DecodeMedia, which sets no answer for the ports, so nothing but the frame itself tells the
 * protocol. The tests with a bad version, padding or length name the protocol for the destination
 * port before they decode. Each decode has a DecodedFrames of its own, so no case depends on an
 * earlier one.
 */
#include <gmock/gmock.h>

#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/rtp_packets.h"

namespace tamsor::test {
namespace {

using enum FieldId;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

const Host kFrom("10.0.0.1", 16384);
const Host kTo("10.0.0.2", 20000);
// The Ethernet header, an IPv4 header without options and the UDP header: 42 bytes.
constexpr std::size_t kRtpOffset = 14 + 20 + 8;

// The frame has to give at least one result, because front() of an empty one is undefined.
Decoded DecodeMedia(const Packet& payload) {
    DecodedFrames frames;
    return frames.Decode(UdpFrame(kFrom, kTo, payload)).front();
}

// Drops the four leading records of the addresses and ports. A decode with fewer than four would
// make an invalid range here.
std::vector<FieldId> MediaIds(const Decoded& decoded) {
    const std::vector<FieldId> ids = decoded.Ids();
    return {ids.begin() + 4, ids.end()};
}

TEST(RtpDecode, SourcesExtensionAndPaddingLeaveThePayloadBetweenThem) {
    // Version 2 with padding, an extension and two sources; the marker and payload type 8.
    PacketWriter packet;
    // 0xB2 is 10 1 1 0010 in bits: version 2, padding, extension, two sources. 0x88 is the marker
    // bit 0x80 plus type 8.
    packet.U8(0xB2).U8(0x88).U16(513).U32(8000).U32(0xDEADBEEF).U32(1).U32(2);
    // The extension's length of 1 counts 32-bit words behind its own four bytes, so it takes 8
    // bytes in all. The final 04 counts the padding including itself.
    packet.U16(0xBEDE).U16(1).U32(0x11223344).Add(Packet(160, 0xD5)).Add(FromHex("000000 04"));
    const Decoded decoded = DecodeMedia(packet.Get());

    EXPECT_THAT(MediaIds(decoded), ElementsAre(Rtp, RtpPacket, RtpPayloadType, RtpSequenceNumber,
                                               RtpTimestamp, RtpSsrc, RtpPayload));
    EXPECT_EQ(decoded.Find(RtpPayloadType)->value, 8u);
    EXPECT_EQ(decoded.Find(RtpSequenceNumber)->value, 513u);
    EXPECT_EQ(decoded.Find(RtpTimestamp)->value, 8000u);
    EXPECT_EQ(decoded.Find(RtpSsrc)->value, 0xDEADBEEFu);
    // Length, then offset in the frame.
    EXPECT_EQ(decoded.Find(RtpPacket)->value, 12u + 8 + 8 + 160 + 4);
    EXPECT_EQ(decoded.Find(RtpPacket)->value2, kRtpOffset);
    EXPECT_EQ(decoded.Find(RtpPayload)->value, 160u);
    // The payload starts behind 12 bytes of fixed header, 8 of sources and 8 of extension, at 42 +
    // 28 = 70.
    EXPECT_EQ(decoded.Find(RtpPayload)->value2, kRtpOffset + 28);
    EXPECT_EQ(decoded.summary, "ETH->IP->UDP->RTP->PCMA");
    EXPECT_FALSE(decoded.isMalformed);
}

TEST(RtpDecode, TelephoneEventsEndTheSummaryWithTheirDigit) {
    struct EventCase {
        std::uint8_t event;
        std::string_view summary;
    };
    // Events 10 to 15 have signs and letters instead of numbers, and 36 shows the fallback for an
    // event without a name here.
    const EventCase cases[] = {{0, "DTMF 0"},  {9, "DTMF 9"},  {10, "DTMF *"},     {11, "DTMF #"},
                               {12, "DTMF A"}, {15, "DTMF D"}, {16, "DTMF Flash"}, {36, "Event 36"}};
    for (const EventCase& row : cases) {
        SCOPED_TRACE(row.summary);
        // No session description has tied type 101 to telephone events, so only the form of the
        // payload can tell them.
        const Decoded decoded =
            DecodeMedia(test::RtpPacket({.payloadType = 101}, TelephoneEventPayload(row.event, true)));
        EXPECT_THAT(decoded.summary, EndsWith("->RTP->" + std::string(row.summary)));
        EXPECT_EQ(decoded.Find(TelephoneEvent)->value, row.event);
    }
}

TEST(RtpDecode, FourBytesThatCannotBeAnEventAreVoice) {
    // The reserved bit is set.
    const Decoded decoded = DecodeMedia(test::RtpPacket({.payloadType = 101}, FromHex("0b40 00a0")));
    EXPECT_FALSE(decoded.Find(TelephoneEvent));
    EXPECT_THAT(decoded.summary, EndsWith("->RTP->PT 101"));
}

TEST(RtpDecode, AHeaderOfAnotherVersionIsMalformedAndKeepsItsNumbers) {
    Packet packet =
        test::RtpPacket({.payloadType = 8, .sequenceNumber = 0x1234, .timestamp = 0x89ABCDEF, .ssrc = 7});
    // The top two bits now hold version 1, and the padding, extension and source count bits are
    // zero.
    packet[0] = 0x40;
    DecodedFrames frames;
    // Set before decoding, so that the test does not rely on a header of version 1 being
    // recognised by its form.
    frames.answers.ports[{kTo.port, TransportCode::Udp}] = PortProtocolId::Rtp;
    const Decoded decoded = frames.Decode(UdpFrame(kFrom, kTo, packet)).front();
    EXPECT_TRUE(decoded.isMalformed);
    EXPECT_EQ(decoded.Find(RtpPayloadType)->value, 8u);
    EXPECT_EQ(decoded.Find(RtpSequenceNumber)->value, 0x1234u);
    EXPECT_EQ(decoded.Find(RtpTimestamp)->value, 0x89ABCDEFu);
    EXPECT_EQ(decoded.Find(RtpSsrc)->value, 7u);
    EXPECT_THAT(decoded.Describe(), HasSubstr("The version is not 2"));
}

TEST(RtpDecode, PaddingLongerThanThePacketIsMalformed) {
    Packet packet = test::RtpPacket({}, FromHex("01 02 03 09"));
    // With the padding bit set, the last byte is the padding count: 9, where only four bytes
    // follow the header.
    packet[0] |= 0x20;
    DecodedFrames frames;
    frames.answers.ports[{kTo.port, TransportCode::Udp}] = PortProtocolId::Rtp;
    const Decoded decoded = frames.Decode(UdpFrame(kFrom, kTo, packet)).front();
    EXPECT_TRUE(decoded.isMalformed);
    EXPECT_THAT(decoded.Describe(), HasSubstr("The padding does not fit the packet"));
}

TEST(RtcpDecode, CompoundPacketsGiveTheFirstSenderAndEveryReportBlock) {
    PacketWriter compound;
    // The 64-bit NTP time is recorded in two halves, 0x01020304 and 0x05060708.
    compound.Add(test::RtcpSenderReport(0x1111, 0x0102030405060708, 160, {{0xA, 1, 2}, {0xB, 3, 4}}));
    compound.Add(test::RtcpReceiverReport(0x2222, {{0xC, 5, 6}}));
    compound.Add(test::RtcpSourceDescription(0x1111, "alice@example.com"));
    // An RTCP length counts 32-bit words less one: 0001 stands for 8 bytes and 0002 for 12.
    compound.Add(FromHex("81 cb 0001 00001111"));           // BYE
    compound.Add(FromHex("80 cc 0002 00001111 54455354"));  // APP "TEST"
    compound.Add(FromHex("81 cf 0002 00001111 00000000"));  // XR, known by name only
    const Decoded decoded = DecodeMedia(compound.Get());

    // The receiver report adds its block but no second sender record, so 0x2222 does not appear.
    EXPECT_THAT(
        MediaIds(decoded),
        ElementsAre(Rtcp, RtcpSenderSsrc, RtcpNtpHigh, RtcpNtpLow, RtcpRtpTimestamp, RtcpSenderReport,
                    RtcpBlockSsrc, RtcpBlockLastReport, RtcpBlockDelay, RtcpBlockSsrc, RtcpBlockLastReport,
                    RtcpBlockDelay, RtcpBlockSsrc, RtcpBlockLastReport, RtcpBlockDelay));
    EXPECT_EQ(decoded.Find(RtcpSenderSsrc)->value, 0x1111u);
    EXPECT_EQ(decoded.Find(RtcpNtpHigh)->value, 0x01020304u);
    EXPECT_THAT(decoded.ValuesOf(RtcpBlockSsrc), ElementsAre(0xAu, 0xBu, 0xCu));
    EXPECT_EQ(decoded.summary, "ETH->IP->UDP->RTCP->SR,RR,SDES,BYE,APP,XR");
    EXPECT_FALSE(decoded.isMalformed);
    const std::string text = decoded.Describe();
    EXPECT_THAT(text, HasSubstr("CNAME: alice@example.com"));
    EXPECT_THAT(text, HasSubstr("Name: TEST"));
    EXPECT_THAT(text, HasSubstr("Extended Report"));
}

TEST(RtcpDecode, ALengthBeyondTheDatagramIsMalformed) {
    Packet packet = test::RtcpReceiverReport(0x2222, {{0xC, 5, 6}});
    // The low byte of the length: one report block makes 32 bytes, a length of 7, and 11 claims
    // 48.
    packet[3] += 4;
    DecodedFrames frames;
    frames.answers.ports[{kTo.port, TransportCode::Udp}] = PortProtocolId::Rtcp;
    const Decoded decoded = frames.Decode(UdpFrame(kFrom, kTo, packet)).front();
    EXPECT_TRUE(decoded.isMalformed);
    // The sender is still recorded although the length is wrong.
    EXPECT_EQ(decoded.Find(RtcpSenderSsrc)->value, 0x2222u);
}

}  // namespace
}  // namespace tamsor::test
