// The GSM full-rate decoder. Like every voice decoder, one thread at a time.
#pragma once

#include "engine/calls/voice/framed_decoder.h"

struct gsm_state;

namespace tamsor {

// GSM 06.10 full rate through libgsm: 33-byte frames of 20 ms.
class CGsmDecoder final : public CFramedDecoder {
public:
    CGsmDecoder();

private:
    std::size_t GetFrameLength(Payload rest) const override;
    bool DecodeFrame(Payload frame, std::span<std::int16_t> samples) override;

    std::unique_ptr<gsm_state, void (*)(gsm_state*)> state_;
};

}  // namespace tamsor
