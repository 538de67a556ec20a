/*
 * Decodes voice payloads to 16-bit samples, appends them to a headerless file, and picks the
 * decoder for a payload type. Open starts the file, DecodePayload and WriteSilence add to it, and
 * Close ends it. For each payload the derived codec first gives the size, then fills buffer_, and
 * Write appends the result and counts it in samplesWritten_.
 */
#include "engine/calls/voice/voice_decoder.h"

#include <algorithm>
#include <array>
#include <bit>

#include "engine/calls/voice/g711_decoder.h"
#include "engine/calls/voice/g7231_decoder.h"
#include "engine/calls/voice/g726_decoder.h"
#include "engine/calls/voice/g729_decoder.h"
#include "engine/calls/voice/gsm_decoder.h"

namespace tamsor {

namespace {

struct G726Variant {
    int encoding;
    G726Rate rate;
    G726Packing packing;
};

// Maps each encoding to its code size and bit order; the G.721 entry decodes just like G.726 at 32
// kbit/s with the low bits first.
constexpr G726Variant kG726Variants[] = {
    {kEncodingG721, G726Rate::Kbit32, G726Packing::LeastSignificantFirst},
    {kEncodingG726At16, G726Rate::Kbit16, G726Packing::LeastSignificantFirst},
    {kEncodingG726At24, G726Rate::Kbit24, G726Packing::LeastSignificantFirst},
    {kEncodingG726At32, G726Rate::Kbit32, G726Packing::LeastSignificantFirst},
    {kEncodingG726At40, G726Rate::Kbit40, G726Packing::LeastSignificantFirst},
    {kEncodingAal2G726At16, G726Rate::Kbit16, G726Packing::MostSignificantFirst},
    {kEncodingAal2G726At24, G726Rate::Kbit24, G726Packing::MostSignificantFirst},
    {kEncodingAal2G726At32, G726Rate::Kbit32, G726Packing::MostSignificantFirst},
    {kEncodingAal2G726At40, G726Rate::Kbit40, G726Packing::MostSignificantFirst},
};

}  // namespace

// Write copies the bytes of the samples unconverted, so the file is little-endian only if the
// machine is.
static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

bool CVoiceDecoder::Open(const std::filesystem::path& path, std::uint32_t leadInMs) {
    file_ = std::ofstream(path, std::ios::binary | std::ios::trunc);
    samplesWritten_ = 0;
    // Widened before the multiplication, so a long lead-in cannot overflow 32 bits.
    WriteSilence(std::uint64_t{leadInMs} * kVoiceSamplesPerMs);
    return file_.good();
}

bool CVoiceDecoder::DecodePayload(Payload payload, const CPayloadType* descriptor) {
    if (!descriptor) {
        return false;
    }
    const int encoding = descriptor->GetEncoding();
    // Comfort noise is accepted but adds no samples, so samplesWritten_ does not move.
    if (encoding == kEncodingComfortNoise || encoding == kEncodingLegacyComfortNoise) {
        return true;
    }
    // A payload of another codec is refused before this decoder's state sees it.
    const auto size = IsSameCodec(*descriptor) ? GetDecodedSize(payload) : std::nullopt;
    if (!size) {
        return false;
    }
    // Decode gets a span of exactly the announced size; CFramedDecoder and CG726Decoder refuse any
    // other.
    buffer_.resize(*size);
    if (!Decode(payload, buffer_)) {
        return false;
    }
    Write(buffer_);
    return file_.good();
}

void CVoiceDecoder::WriteSilence(std::uint64_t samples) {
    static constexpr std::array<std::int16_t, 512> kSilence{};
    // Goes out in blocks: 1200 samples become 512, 512 and 176. The stream test ends the loop
    // early once a write fails.
    while (samples > 0 && file_.good()) {
        const std::size_t count = std::min<std::uint64_t>(samples, kSilence.size());
        Write(std::span(kSilence).first(count));
        samples -= count;
    }
}

bool CVoiceDecoder::Close() {
    file_.close();
    // Tested after closing, because closing flushes buffered samples and that write can still
    // fail.
    return file_.good();
}

bool CVoiceDecoder::IsSameCodec(const CPayloadType& descriptor) const {
    return descriptor.GetEncoding() == encoding_;
}

void CVoiceDecoder::Write(std::span<const std::int16_t> samples) {
    const auto size = static_cast<std::streamsize>(samples.size_bytes());
    // A failed write leaves the count as it was.
    if (file_.write(reinterpret_cast<const char*>(samples.data()), size)) {
        samplesWritten_ += samples.size();
    }
}

std::unique_ptr<CVoiceDecoder> CreateVoiceDecoder(const CPayloadType& descriptor) {
    const int encoding = descriptor.GetEncoding();
    switch (encoding) {
    case kEncodingPcmu:
        return std::make_unique<CPcmuDecoder>();
    case kEncodingPcma:
        return std::make_unique<CPcmaDecoder>();
    case kEncodingGsm:
        return std::make_unique<CGsmDecoder>();
    case kEncodingG7231: {
        // Without libavcodec the stream is one that cannot be decoded, not one whose every frame fails.
        auto decoder = std::make_unique<CG7231Decoder>();
        return decoder->IsUsable() ? std::move(decoder) : nullptr;
    }
    case kEncodingG729:
        return std::make_unique<CG729Decoder>();
    default:
        break;
    }
    // The G.726 encodings share one class, so a table lookup replaces separate cases; an encoding
    // found in neither place gives null.
    const auto* g726 = std::ranges::find(kG726Variants, encoding, &G726Variant::encoding);
    if (g726 == std::end(kG726Variants)) {
        return nullptr;
    }
    return std::make_unique<CG726Decoder>(encoding, g726->rate, g726->packing);
}

}  // namespace tamsor
