/*
 * Lays out RTP and RTCP packets field by field in network byte order. The RTCP builders finish
 * their body first, with the report blocks from WithReports where there are any, and hand it to
 * RtcpPacket, which pads it and puts the common header in front, since the length there depends on
 * the whole body.
 */
#include "tests/support/packets/rtp_packets.h"

namespace tamsor::test {
namespace {

constexpr std::uint8_t kVersion2 = 0x80;

Packet RtcpPacket(std::uint8_t type, std::size_t count, Packet body) {
    // Zeros fill up the last word, because the length field counts 32-bit words, the header's own
    // left out: a body of 10 bytes grows to 12 and gives 3.
    body.resize((body.size() + 3) / 4 * 4);
    PacketWriter packet;
    packet.U8(kVersion2 | static_cast<std::uint8_t>(count)).U8(type);
    return packet.U16(static_cast<std::uint16_t>(body.size() / 4)).Add(body).Get();
}

Packet WithReports(PacketWriter body, const std::vector<ReceptionReport>& reports) {
    for (const ReceptionReport& report : reports) {
        // A block is always 24 bytes; the zeros are the loss, highest sequence number and jitter
        // fields.
        body.U32(report.ssrc).U32(0).U32(0).U32(0).U32(report.lastSenderReport).U32(report.delay);
    }
    return body.Get();
}

}  // namespace

Packet RtpPacket(const RtpHeader& header, Bytes payload) {
    PacketWriter packet;
    packet.U8(kVersion2).U8(header.payloadType | (header.marker ? 0x80 : 0)).U16(header.sequenceNumber);
    return packet.U32(header.timestamp).U32(header.ssrc).Add(payload).Get();
}

Packet RtpPacket(const RtpHeader& header) {
    return RtpPacket(header, Packet(160, 0xFF));
}

Packet TelephoneEventPayload(std::uint8_t event, bool isEnd, std::uint16_t duration) {
    constexpr std::uint8_t kVolume = 10;
    return PacketWriter().U8(event).U8((isEnd ? 0x80 : 0) | kVolume).U16(duration).Get();
}

Packet RtcpSenderReport(std::uint32_t ssrc, std::uint64_t ntpTime, std::uint32_t rtpTimestamp,
                        const std::vector<ReceptionReport>& reports) {
    PacketWriter body;
    body.U32(ssrc).U32(static_cast<std::uint32_t>(ntpTime >> 32)).U32(static_cast<std::uint32_t>(ntpTime));
    return RtcpPacket(200, reports.size(), WithReports(body.U32(rtpTimestamp).U32(0).U32(0), reports));
}

Packet RtcpReceiverReport(std::uint32_t ssrc, const std::vector<ReceptionReport>& reports) {
    return RtcpPacket(201, reports.size(), WithReports(PacketWriter().U32(ssrc), reports));
}

Packet RtcpSourceDescription(std::uint32_t ssrc, std::string_view canonicalName) {
    PacketWriter body;
    // Item 1 is the CNAME. Its length has one byte, so the name may have 255 bytes at most; the
    // zero ends the item list.
    body.U32(ssrc).U8(1).U8(static_cast<std::uint8_t>(canonicalName.size())).Add(canonicalName).U8(0);
    return RtcpPacket(202, 1, body.Get());
}

}  // namespace tamsor::test
