/*
 * Formats one frame time, whole seconds plus 120 microseconds, in several styles and compares the
 * texts.
 */
#include "engine/base/frame_time.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

TEST(FrameTime, Formats) {
    // Read as local time, so the expected clock texts hold in any zone; tm_mon counts from 0 and
    // tm_year from 1900.
    std::tm local{
        .tm_sec = 9, .tm_min = 8, .tm_hour = 7, .tm_mday = 4, .tm_mon = 2, .tm_year = 121, .tm_isdst = -1};
    const std::time_t seconds = std::mktime(&local);
    const double time = static_cast<double>(seconds) + 0.000120;
    // DeltaToPrevious prints the reference itself, DeltaToBase the frame's time minus it: a base
    // 3661.000001 seconds earlier gives 01:01:01.000001.
    const struct {
        TimeFormat format;
        std::optional<double> reference;
        const char* text;
    } cases[] = {
        {TimeFormat::DateAndTime, {}, "03/04/21 07:08:09.000120"},
        {TimeFormat::Absolute, {}, "07:08:09.000120"},
        {TimeFormat::DeltaToPrevious, 1.5, "001.500000"},
        {TimeFormat::DeltaToBase, time, "00:00:00.000000"},
        {TimeFormat::DeltaToBase, time - 3661.000001, "01:01:01.000001"},
        {TimeFormat::DeltaToBase, time + 0.25, "-00:00:00.250000"},
        {TimeFormat::DeltaToBase, {}, "03/04/21 07:08:09.000120"},
        {TimeFormat{9}, 1.5, "03/04/21 07:08:09.000120"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(FormatFrameTime(test.format, test.reference, seconds, 120), test.text);
    }
}

}  // namespace
}  // namespace tamsor
