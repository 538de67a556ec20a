#include "engine/calls/media_settings.h"

#include <algorithm>
#include <cstdlib>

namespace tamsor {
namespace {

constexpr JitterBufferParameter kFixedBufferParameters[] = {{"Delay (milliseconds)", "20"}};

// The largest delay whose length in RTP units still fits 32 bits with room for differences.
constexpr long kMaxDelayMs = 100'000'000;

}  // namespace

std::string_view GetJitterBufferTypeName(JitterBufferType type) {
    switch (type) {
    case JitterBufferType::None:
        return "No Jitter Buffer";
    case JitterBufferType::Fixed:
        return "Fixed Jitter Buffer";
    }
    return {};
}

std::span<const JitterBufferParameter> GetJitterBufferParameters(JitterBufferType type) {
    if (type == JitterBufferType::Fixed) {
        return kFixedBufferParameters;
    }
    return {};
}

int CJitterBufferModel::GetDelayMs() const {
    if (type != JitterBufferType::Fixed || parameters.empty()) {
        return 0;
    }
    const long delay = std::strtol(parameters.front().c_str(), nullptr, 10);
    return static_cast<int>(std::clamp(delay, -kMaxDelayMs, kMaxDelayMs));
}

MediaSettings& MediaSettings::Instance() {
    static MediaSettings settings;
    return settings;
}

}  // namespace tamsor
