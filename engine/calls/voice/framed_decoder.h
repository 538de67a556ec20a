// The base of the voice decoders whose payloads are runs of equal frames. Like every voice decoder, one
// thread at a time.
#pragma once

#include "engine/calls/voice/voice_decoder.h"

namespace tamsor {

// Base of the codecs whose payload is a run of frames that each give the same number of samples.
class CFramedDecoder : public CVoiceDecoder {
public:
    std::optional<std::size_t> GetDecodedSize(Payload payload) const final;
    bool Decode(Payload payload, std::span<std::int16_t> samples) final;

protected:
    CFramedDecoder(int encoding, std::size_t samplesPerFrame)
        : CVoiceDecoder(encoding), samplesPerFrame_(samplesPerFrame) {}

private:
    // The length of the frame that `rest` (never empty) begins with; 0 refuses the payload.
    virtual std::size_t GetFrameLength(Payload rest) const = 0;
    virtual bool DecodeFrame(Payload frame, std::span<std::int16_t> samples) = 0;

    std::size_t samplesPerFrame_;
};

}  // namespace tamsor
