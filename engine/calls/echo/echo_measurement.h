#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tamsor {

struct EchoResult {
    static constexpr float kFailed = -1.0F;

    float decibels = kFailed;
    bool swapped = false;      // The second window was the louder, and so the incident signal.
    std::string_view message;  // Why there is no figure; empty on success.
};

// Measures how much of one direction's voice returns in the other, from the spectra of two windows
// of 8000 Hz samples over the telephone band. Any thread.
struct CEchoMeasurement {
    float slr = 8.0F;   // Send loudness rating, dB.
    float rlr = 2.0F;   // Receive loudness rating, dB.
    int threshold = 5;  // Incident bins below this percentage of the strongest are ignored.

    EchoResult Measure(std::span<const std::int16_t> first, std::span<const std::int16_t> second) const;
};

}  // namespace tamsor
