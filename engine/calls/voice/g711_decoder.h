// The G.711 decoders, A-law and mu-law. Like every voice decoder, one thread at a time.
#pragma once

#include <array>

#include "engine/calls/voice/voice_decoder.h"

namespace tamsor {

// ITU-T G.711: every byte expands to one sample through the table of its companding law.
class CG711Decoder : public CVoiceDecoder {
public:
    using ExpansionTable = std::array<std::int16_t, 256>;

    std::optional<std::size_t> GetDecodedSize(Payload payload) const override;
    bool Decode(Payload payload, std::span<std::int16_t> samples) override;

protected:
    CG711Decoder(int encoding, const ExpansionTable& table) : CVoiceDecoder(encoding), table_(table) {}

private:
    const ExpansionTable& table_;
};

class CPcmuDecoder final : public CG711Decoder {
public:
    CPcmuDecoder();
};

class CPcmaDecoder final : public CG711Decoder {
public:
    CPcmaDecoder();
};

}  // namespace tamsor
