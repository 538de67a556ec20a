// Packets of a PCMU stream of 20 ms frames, for the tests of the stream analysis.
#pragma once

#include <array>

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor::test {

inline constexpr std::uint32_t kFrameUnits = 160;

// `arrival` counts RTP units from the start of the capture.
inline CRtpPacketItem MakePacket(int sequence, std::uint32_t timestamp, std::uint32_t arrival) {
    static constexpr std::array<std::uint8_t, kFrameUnits> kPayload{};
    CRtpPacketItem packet;
    packet.seconds = 1'700'000'000 + arrival / 8000;
    packet.microseconds = arrival % 8000 * 125;
    packet.timestamp = timestamp;
    packet.ssrc = 1;
    packet.sequence = static_cast<std::uint16_t>(sequence);
    packet.payload = kPayload;
    return packet;
}

// The packet of that number, `late` units after its time.
inline CRtpPacketItem MakeNthPacket(int sequence, std::uint32_t late = 0) {
    return MakePacket(sequence, sequence * kFrameUnits, sequence * kFrameUnits + late);
}

}  // namespace tamsor::test
