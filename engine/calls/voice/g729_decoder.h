// The G.729 decoder. Like every voice decoder, one thread at a time.
#pragma once

#include "engine/calls/voice/framed_decoder.h"

struct bcg729DecoderChannelContextStruct_struct;

namespace tamsor {

// ITU-T G.729 Annex A through bcg729: 10-byte frames of 10 ms, then the 2-byte silence descriptors
// of Annex B.
class CG729Decoder final : public CFramedDecoder {
public:
    CG729Decoder();

private:
    using State = bcg729DecoderChannelContextStruct_struct;

    std::size_t GetFrameLength(Payload rest) const override;
    bool DecodeFrame(Payload frame, std::span<std::int16_t> samples) override;

    std::unique_ptr<State, void (*)(State*)> state_;
};

}  // namespace tamsor
