/*
 * Answers what the stream analysis asks of a packet: its descriptor, whether it is voice, and its
 * capture time in clock units. StreamClockRate builds on the first two and holds the last voice
 * packet's rate through events and comfort noise.
 */
#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {
namespace {

constexpr std::uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::uint32_t kArrivalEpoch = 0x3F000000;

}  // namespace

const CPayloadType* CRtpPacketItem::GetDescriptor() const {
    return negotiated ? &*negotiated : PayloadTypeRegistry::Find(payloadType);
}

bool CRtpPacketItem::IsVoice() const {
    const int encoding = negotiated ? negotiated->GetEncoding() : payloadType;
    return !telephoneEvent && encoding != kEncodingComfortNoise;
}

std::uint32_t CRtpPacketItem::GetArrival(std::uint32_t clockRate) const {
    // Rounds to the nearest unit: at 8000 Hz, 62 microseconds give 0 and 63 give 1. The product
    // can pass 32 bits, hence the 64-bit arithmetic.
    const std::uint64_t fraction =
        (std::uint64_t{microseconds} * clockRate + kMicrosecondsPerSecond / 2) / kMicrosecondsPerSecond;
    return static_cast<std::uint32_t>(fraction) + (seconds - kArrivalEpoch) * clockRate;
}

std::uint32_t StreamClockRate::Update(const CRtpPacketItem& packet) {
    if (packet.IsVoice()) {
        const CPayloadType* descriptor = packet.GetDescriptor();
        rate_ = descriptor ? descriptor->GetClockRate() : kDefaultClockRate;
    }
    return rate_;
}

}  // namespace tamsor
