#pragma once

// The settings that call building and media analysis read, as plain values with their defaults.
// Interface thread only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

enum class JitterBufferType : std::uint32_t { None = 0, Fixed = 1 };
inline constexpr std::uint32_t kJitterBufferTypeCount = 2;

struct JitterBufferParameter {
    std::string_view name;
    std::string_view defaultText;
};

// Both are empty for an unknown type.
std::string_view GetJitterBufferTypeName(JitterBufferType type);
std::span<const JitterBufferParameter> GetJitterBufferParameters(JitterBufferType type);

// The receiver's buffer that a stream is measured against.
struct CJitterBufferModel {
    JitterBufferType type = JitterBufferType::Fixed;
    std::vector<std::string> parameters{"20"};  // In the order of GetJitterBufferParameters.

    // The fixed model's delay; 0 for other models and for a text without digits.
    int GetDelayMs() const;

    bool operator==(const CJitterBufferModel&) const = default;
};

// How an R factor becomes a mean opinion score. Any other value acts as JapaneseTtc.
enum class RFactorType : std::uint32_t { JapaneseTtc = 0, G107 = 1 };

// The transmission parameters of ITU-T G.107 that the user can set. Levels in dB, delays in ms.
struct CEModelParams {
    std::int16_t sendLoudnessRating = 8;
    std::int16_t receiveLoudnessRating = 2;
    std::int16_t sidetoneMaskingRating = 15;
    std::int16_t dValueOfTelephoneSendSide = 3;
    std::int16_t dValueOfTelephoneReceiveSide = 3;
    std::int16_t talkerEchoLoudnessRating = 65;
    std::int16_t weightedEchoPathLoss = 110;
    std::int16_t meanOneWayDelayOfTheEchoPath = 0;
    std::int16_t roundTripDelayInA4WireLoop = 0;
    std::int16_t absoluteDelayInEchoFreeConnections = 0;
    std::int16_t circuitNoiseReferredTo0dBrPoint = -70;
    std::int16_t roomNoiseAtTheSendSide = 35;
    std::int16_t roomNoiseAtTheReceiveSide = 35;
    std::int16_t advantageFactor = 0;

    bool operator==(const CEModelParams&) const = default;
};

// Whole seconds on either side of a frame.
inline constexpr std::uint32_t kDefaultCallSearchWindow = 180;
inline constexpr std::uint32_t kDefaultMergeSearchWindow = 30;

// What the engine reads by itself. The call search window and the jitter-buffer model are
// arguments instead, because each window and stream may have its own.
struct MediaSettings {
    std::uint32_t mergeSearchWindow = kDefaultMergeSearchWindow;
    CEModelParams eModel;
    RFactorType rFactorType = RFactorType::JapaneseTtc;

    // The values in force. The preference groups write them when they load, save or reset.
    static MediaSettings& Instance();
};

}  // namespace tamsor
