// The G.726 decoders at each of their four rates. Like every voice decoder, one thread at a time.
#pragma once

#include "engine/calls/voice/voice_decoder.h"

struct g726_state_s;

namespace tamsor {

// The value is the number of bits in a code word.
enum class G726Rate { Kbit16 = 2, Kbit24 = 3, Kbit32 = 4, Kbit40 = 5 };

// Where a byte holds the first of its code words: RFC 3551 packs them from the least significant bit
// up, ITU-T I.366.2 (the "AAL2-G726" names) from the most significant bit down.
enum class G726Packing { LeastSignificantFirst, MostSignificantFirst };

// One code word per byte. Trailing bytes that do not fill a whole group of words are ignored.
std::vector<std::uint8_t> UnpackG726Codes(G726Packing packing, G726Rate rate,
                                          std::span<const std::uint8_t> payload);

// ITU-T G.726 ADPCM through spandsp.
class CG726Decoder final : public CVoiceDecoder {
public:
    CG726Decoder(int encoding, G726Rate rate, G726Packing packing);

    std::optional<std::size_t> GetDecodedSize(Payload payload) const override;
    bool Decode(Payload payload, std::span<std::int16_t> samples) override;

private:
    G726Rate rate_;
    G726Packing packing_;
    std::unique_ptr<g726_state_s, int (*)(g726_state_s*)> state_;
};

}  // namespace tamsor
