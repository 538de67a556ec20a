#include "engine/calls/voice/gsm_decoder.h"

#include <algorithm>

extern "C" {
#include <gsm.h>
}

namespace tamsor {
namespace {

constexpr std::size_t kFrameBytes = sizeof(gsm_frame);
constexpr std::size_t kFrameSamples = 160;

}  // namespace

CGsmDecoder::CGsmDecoder() : CFramedDecoder(kEncodingGsm, kFrameSamples), state_(gsm_create(), gsm_destroy) {}

std::size_t CGsmDecoder::GetFrameLength(Payload /*rest*/) const {
    return kFrameBytes;
}

bool CGsmDecoder::DecodeFrame(Payload frame, std::span<std::int16_t> samples) {
    // The library wants a writable frame, and refuses one without the GSM signature.
    gsm_frame bytes;
    std::ranges::copy(frame, bytes);
    return state_ && gsm_decode(state_.get(), bytes, samples.data()) == 0;
}

}  // namespace tamsor
