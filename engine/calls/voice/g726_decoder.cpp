/*
 * Unpacks G.726 code words of two to five bits into one byte each, then has spandsp turn every
 * code into one linear sample. GetDecodedSize and UnpackG726Codes both count through CountCodes,
 * so the announced size and the codes produced agree. The spandsp state adapts from code to code,
 * so payloads must be decoded in stream order.
 */
#include "engine/calls/voice/g726_decoder.h"

#include <spandsp/telephony.h>

#include <numeric>
// Needs the definitions of the header above.
#include <spandsp/g726.h>

namespace tamsor {
namespace {

constexpr int kBitsPerByte = 8;

int BitsPerCode(G726Rate rate) {
    return static_cast<int>(rate);
}

// A group is the shortest run of bytes that ends on a code word's end.
std::size_t CountCodes(G726Rate rate, std::size_t bytes) {
    // At 3 bits a group is 24 bits, 3 bytes or 8 codes; 4 bytes hold one whole group and so give 8
    // codes.
    const std::size_t groupBits = std::lcm(BitsPerCode(rate), kBitsPerByte);
    return bytes * kBitsPerByte / groupBits * (groupBits / BitsPerCode(rate));
}

g726_state_t* CreateState(G726Rate rate) {
    const int bitRate = BitsPerCode(rate) * static_cast<int>(kDefaultClockRate);
    // No packing, because the codes arrive already unpacked, one to a byte.
    return g726_init(nullptr, bitRate, G726_ENCODING_LINEAR, G726_PACKING_NONE);
}

}  // namespace

std::vector<std::uint8_t> UnpackG726Codes(G726Packing packing, G726Rate rate,
                                          std::span<const std::uint8_t> payload) {
    const int bits = BitsPerCode(rate);
    const std::uint32_t mask = (1U << bits) - 1;
    std::vector<std::uint8_t> codes(CountCodes(rate, payload.size()));
    auto nextByte = payload.begin();
    std::uint32_t held = 0;
    int heldBits = 0;
    for (std::uint8_t& code : codes) {
        // One byte is enough to refill, as a code has at most 5 bits.
        if (heldBits < bits) {
            // The bits held so far come first: above the new byte, or below it.
            held = packing == G726Packing::MostSignificantFirst ? held << kBitsPerByte | *nextByte
                                                                : held | std::uint32_t{*nextByte} << heldBits;
            ++nextByte;
            heldBits += kBitsPerByte;
        }
        heldBits -= bits;
        // At 2 bits, byte 0x1B gives 0, 1, 2, 3 from the top and 3, 2, 1, 0 from the bottom. From
        // the top, used bits stay in held and the mask hides them.
        if (packing == G726Packing::MostSignificantFirst) {
            code = static_cast<std::uint8_t>((held >> heldBits) & mask);
        } else {
            code = static_cast<std::uint8_t>(held & mask);
            held >>= bits;
        }
    }
    return codes;
}

CG726Decoder::CG726Decoder(int encoding, G726Rate rate, G726Packing packing)
    : CVoiceDecoder(encoding), rate_(rate), packing_(packing), state_(CreateState(rate), g726_free) {}

std::optional<std::size_t> CG726Decoder::GetDecodedSize(Payload payload) const {
    return CountCodes(rate_, payload.size());
}

bool CG726Decoder::Decode(Payload payload, std::span<std::int16_t> samples) {
    const std::vector<std::uint8_t> codes = UnpackG726Codes(packing_, rate_, payload);
    const int count = static_cast<int>(codes.size());
    return state_ && codes.size() == samples.size() &&
           g726_decode(state_.get(), samples.data(), codes.data(), count) == count;
}

}  // namespace tamsor
