// The text of a frame's time in each of the formats a user can choose. Header only, so that the controls
// can share it without linking the engine. Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

namespace tamsor {

enum class TimeFormat : std::uint32_t { DateAndTime = 0, Absolute = 1, DeltaToPrevious = 2, DeltaToBase = 3 };

// `reference` is the time since the previous frame for DeltaToPrevious and the base frame's time for
// DeltaToBase, in seconds. Without it both give the date and time, as does any unknown format.
inline std::string FormatFrameTime(TimeFormat format, std::optional<double> reference, std::int64_t seconds,
                                   std::int64_t microseconds) {
    constexpr long long kMicrosPerSecond = 1'000'000;
    char text[64] = {};

    if (format == TimeFormat::DeltaToPrevious && reference) {
        std::snprintf(text, sizeof text, "%010.6f", *reference);
    } else if (format == TimeFormat::DeltaToBase && reference) {
        // Whole seconds cancel first: a double is too coarse for microseconds added to a date.
        const double difference = (static_cast<double>(seconds) - *reference) * kMicrosPerSecond;
        const long long micros = std::llround(difference + static_cast<double>(microseconds));
        const long long whole = std::llabs(micros / kMicrosPerSecond);
        std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld.%.6lld", micros < 0 ? "-" : "",
                      whole / 3600 % 24, whole / 60 % 60, whole % 60, std::llabs(micros % kMicrosPerSecond));
    } else {
        const std::time_t time = seconds;
        std::tm local{};
        localtime_r(&time, &local);
        const int length = format == TimeFormat::Absolute
                               ? 0
                               : std::snprintf(text, sizeof text, "%02d/%02d/%02d ", local.tm_mon + 1,
                                               local.tm_mday, local.tm_year % 100);
        std::snprintf(text + length, sizeof text - length, "%02d:%02d:%02d.%.6lld", local.tm_hour,
                      local.tm_min, local.tm_sec, static_cast<long long>(microseconds));
    }
    return text;
}

}  // namespace tamsor
