#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/layers/media/payload_type.h"

namespace tamsor {

inline constexpr std::uint32_t kVoiceSamplesPerMs = 8;

// Turns the RTP payloads of one stream into a voice file: headerless 16-bit little-endian mono PCM
// at 8000 samples a second. The codec's state carries over from payload to payload. One thread at a
// time.
class CVoiceDecoder {
public:
    using Payload = std::span<const std::uint8_t>;

    explicit CVoiceDecoder(int encoding) : encoding_(encoding) {}
    virtual ~CVoiceDecoder() = default;

    // Replaces the file and starts it with silence.
    bool Open(const std::filesystem::path& path, std::uint32_t leadInMs);

    // Appends the payload's samples. Comfort noise is accepted and writes nothing; a payload of
    // another codec, or one that does not decode, is refused and writes nothing.
    bool DecodePayload(Payload payload, const CPayloadType* descriptor);

    void WriteSilence(std::uint64_t samples);

    // False when any write since Open, or the close itself, failed.
    bool Close();

    std::uint64_t GetSamplesWritten() const { return samplesWritten_; }
    bool IsSameCodec(const CPayloadType& descriptor) const;

    // The number of samples that the payload gives; nothing when its framing is wrong.
    virtual std::optional<std::size_t> GetDecodedSize(Payload payload) const = 0;

    // `samples` has the size that GetDecodedSize answered.
    virtual bool Decode(Payload payload, std::span<std::int16_t> samples) = 0;

private:
    void Write(std::span<const std::int16_t> samples);

    int encoding_;
    std::ofstream file_;
    std::uint64_t samplesWritten_ = 0;
    std::vector<std::int16_t> buffer_;
};

// Null for an encoding that cannot be decoded.
std::unique_ptr<CVoiceDecoder> CreateVoiceDecoder(const CPayloadType& descriptor);

}  // namespace tamsor
