/*
 * Expands each byte to a sample through a 256-entry table that is computed at compile time from
 * the mu-law or A-law formula. The two concrete decoders differ only in the encoding and the table
 * they hand to the shared base, which keeps just a reference to it.
 */
#include "engine/calls/voice/g711_decoder.h"

#include <algorithm>

namespace tamsor {
namespace {

// A code word is a sign bit, a three-bit segment and a four-bit step within the segment.
constexpr int kSignBit = 0x80;

constexpr int Segment(int code) {
    return (code >> 4) & 0x07;
}

constexpr int Step(int code) {
    return code & 0x0F;
}

constexpr int ExpandMuLaw(int byte) {
    constexpr int kBias = 132;
    const int code = byte ^ 0xFF;
    // Byte 0x00 inverts to 0xFF, step 15 in segment 7: ((120 + 132) << 7) - 132 = 32124, negated
    // for the sign bit.
    const int magnitude = ((Step(code) * 8 + kBias) << Segment(code)) - kBias;
    return code & kSignBit ? -magnitude : magnitude;
}

constexpr int ExpandALaw(int byte) {
    constexpr int kInvertedBits = 0x55;
    constexpr int kSegmentStart = 256;
    const int code = byte ^ kInvertedBits;
    const int middle = Step(code) * 16 + 8;
    // Segments 0 and 1 share one step size. Byte 0xAA becomes 0xFF: (256 + 248) << 6 = 32256,
    // positive because here a set sign bit means plus.
    const int magnitude = Segment(code) == 0 ? middle : (kSegmentStart + middle) << (Segment(code) - 1);
    return code & kSignBit ? magnitude : -magnitude;
}

constexpr CG711Decoder::ExpansionTable MakeTable(int (*expand)(int)) {
    CG711Decoder::ExpansionTable table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = static_cast<std::int16_t>(expand(static_cast<int>(byte)));
    }
    return table;
}

constexpr auto kMuLawTable = MakeTable(ExpandMuLaw);
constexpr auto kALawTable = MakeTable(ExpandALaw);

}  // namespace

std::optional<std::size_t> CG711Decoder::GetDecodedSize(Payload payload) const {
    return payload.size();
}

bool CG711Decoder::Decode(Payload payload, std::span<std::int16_t> samples) {
    // Needs room in samples for one value per payload byte.
    std::ranges::transform(payload, samples.begin(), [this](std::uint8_t byte) { return table_[byte]; });
    return true;
}

CPcmuDecoder::CPcmuDecoder() : CG711Decoder(kEncodingPcmu, kMuLawTable) {}

CPcmaDecoder::CPcmaDecoder() : CG711Decoder(kEncodingPcma, kALawTable) {}

}  // namespace tamsor
