// The G.723.1 decoder. Like every voice decoder, one thread at a time.
#pragma once

#include "engine/calls/voice/framed_decoder.h"

namespace tamsor {

// ITU-T G.723.1 through libavcodec, post-filter on: frames of 30 ms at 6.3 or 5.3 kbit/s, and the
// silence descriptors of Annex A.
class CG7231Decoder final : public CFramedDecoder {
public:
    CG7231Decoder();
    ~CG7231Decoder() override;

    // False when libavcodec, or its G.723.1 decoder, is missing: every frame would then be refused.
    bool IsUsable() const { return state_ != nullptr; }

private:
    struct State;

    std::size_t GetFrameLength(Payload rest) const override;
    bool DecodeFrame(Payload frame, std::span<std::int16_t> samples) override;

    std::unique_ptr<State> state_;  // Null when the library has no such decoder.
};

}  // namespace tamsor
