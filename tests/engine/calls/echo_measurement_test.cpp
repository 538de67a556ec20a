/*
 * Checks the echo figure and the transform against inputs whose spectrum is known by hand: single
 * impulses, which are equally strong at every frequency, and a pure tone.
 */
#include "engine/calls/echo/echo_measurement.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/calls/echo/real_dft.h"

namespace tamsor {
namespace {

// The length must be at least 1, as front() of an empty vector is undefined.
std::vector<std::int16_t> Impulse(std::int16_t height, std::size_t length = 8000) {
    std::vector<std::int16_t> samples(length);
    samples.front() = height;
    return samples;
}

TEST(EchoMeasurement, LouderWindowIsTheIncidentSignal) {
    const EchoResult equal = CEchoMeasurement().Measure(Impulse(1000), Impulse(1000));
    EXPECT_NEAR(equal.decibels, 10.0003, 1e-4);
    EXPECT_FALSE(equal.swapped);

    // Halving one impulse adds 20·log10(2) = 6.0206 dB to the 10.0003 of equal ones; the windows'
    // lengths may differ.
    const EchoResult half = CEchoMeasurement().Measure(Impulse(500, 10), Impulse(1000));
    EXPECT_NEAR(half.decibels, 16.0209, 1e-4);
    EXPECT_TRUE(half.swapped);
}

TEST(EchoMeasurement, SaysWhyThereIsNoFigure) {
    const EchoResult silent = CEchoMeasurement().Measure(Impulse(1000), Impulse(0));
    EXPECT_EQ(silent.decibels, -1.0F);
    EXPECT_EQ(silent.message, "There is no measurable echo present");
    // One-sample windows get silence's message though neither is zero.
    EXPECT_EQ(CEchoMeasurement().Measure(Impulse(2, 1), Impulse(1, 1)).message, silent.message);
    EXPECT_EQ(CEchoMeasurement().Measure({}, {}).message, "Error in calculating DFT");
}

TEST(RealDft, FindsAToneAtAnyLength) {
    constexpr std::size_t kBin = 17;
    for (const std::size_t length : {120, 121, 40009}) {
        std::vector<float> tone(length);
        for (std::size_t i = 0; i < length; ++i) {
            // Whole cycles keep the tone in one bin.
            tone[i] = static_cast<float>(std::cos(2 * std::numbers::pi * kBin * i / length + 1));
        }
        CRealDft dft;
        ASSERT_TRUE(dft.Init(length));
        const std::vector<float> magnitudes = dft.Forward(tone);
        // Length 120 gives bins 0 to 59, without the one at half the sampling rate; 121 gives 61.
        ASSERT_EQ(magnitudes.size(), (length + 1) / 2);
        for (std::size_t bin = 0; bin < magnitudes.size(); ++bin) {
            ASSERT_NEAR(magnitudes[bin] / length, bin == kBin ? 0.5 : 0, 1e-4) << length << " bin " << bin;
        }
    }
}

}  // namespace
}  // namespace tamsor
