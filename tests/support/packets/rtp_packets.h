// Builds the UDP payloads of RTP and RTCP packets.
#pragma once

#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

struct RtpHeader {
    std::uint8_t payloadType = 0;
    std::uint16_t sequenceNumber = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0x11223344;
    bool marker = false;
};

Packet RtpPacket(const RtpHeader& header, Bytes payload);
// With 20 ms of G.711 mu-law silence.
Packet RtpPacket(const RtpHeader& header = {});
// The payload of an RFC 2833 packet.
Packet TelephoneEventPayload(std::uint8_t event, bool isEnd = false, std::uint16_t duration = 160);

struct ReceptionReport {
    std::uint32_t ssrc = 0;
    std::uint32_t lastSenderReport = 0;
    std::uint32_t delay = 0;
};

// Packets that PacketWriter::Add joins into a compound one.
Packet RtcpSenderReport(std::uint32_t ssrc, std::uint64_t ntpTime, std::uint32_t rtpTimestamp,
                        const std::vector<ReceptionReport>& reports = {});
Packet RtcpReceiverReport(std::uint32_t ssrc, const std::vector<ReceptionReport>& reports = {});
Packet RtcpSourceDescription(std::uint32_t ssrc, std::string_view canonicalName);

}  // namespace tamsor::test
