/*
 * Cuts a payload into frames whose lengths the derived codec reports, once to size the output and
 * once to decode it.
 */
#include "engine/calls/voice/framed_decoder.h"

namespace tamsor {

std::optional<std::size_t> CFramedDecoder::GetDecodedSize(Payload payload) const {
    std::size_t samples = 0;
    while (!payload.empty()) {
        const std::size_t length = GetFrameLength(payload);
        // A zero length would never advance the loop, and one past the end would overrun the
        // payload.
        if (length == 0 || length > payload.size()) {
            return std::nullopt;
        }
        payload = payload.subspan(length);
        samples += samplesPerFrame_;
    }
    return samples;
}

bool CFramedDecoder::Decode(Payload payload, std::span<std::int16_t> samples) {
    // Walks every length first, so the loop below can cut frames unchecked; nullopt equals no
    // size.
    if (GetDecodedSize(payload) != samples.size()) {
        return false;
    }
    while (!payload.empty()) {
        const std::size_t length = GetFrameLength(payload);
        if (!DecodeFrame(payload.first(length), samples.first(samplesPerFrame_))) {
            return false;
        }
        payload = payload.subspan(length);
        samples = samples.subspan(samplesPerFrame_);
    }
    return true;
}

}  // namespace tamsor
