/*
 * Tells speech frames from silence descriptors by length alone and decodes both through one bcg729
 * channel, whose state carries over between frames.
 */
#include "engine/calls/voice/g729_decoder.h"

extern "C" {
#include <bcg729/decoder.h>
}

namespace tamsor {
namespace {

constexpr std::size_t kSpeechFrameBytes = 10;
constexpr std::size_t kSidFrameBytes = 2;
constexpr std::size_t kFrameSamples = 80;

}  // namespace

CG729Decoder::CG729Decoder()
    : CFramedDecoder(kEncodingG729, kFrameSamples),
      state_(initBcg729DecoderChannel(), closeBcg729DecoderChannel) {}

std::size_t CG729Decoder::GetFrameLength(Payload rest) const {
    // A 22-byte payload splits into 10, 10 and 2. A single leftover byte also reports 2, which
    // exceeds what is left, so the base refuses the payload.
    return rest.size() >= kSpeechFrameBytes ? kSpeechFrameBytes : kSidFrameBytes;
}

bool CG729Decoder::DecodeFrame(Payload frame, std::span<std::int16_t> samples) {
    if (!state_) {
        return false;
    }
    const bool isSid = frame.size() == kSidFrameBytes;
    bcg729Decoder(state_.get(), frame.data(), static_cast<std::uint8_t>(frame.size()),
                  /*frameErasureFlag=*/0, isSid, /*rfc3389PayloadFlag=*/0, samples.data());
    return true;
}

}  // namespace tamsor
