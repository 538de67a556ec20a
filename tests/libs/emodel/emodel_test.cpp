#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "libs/emodel/codec.h"
#include "libs/emodel/loss_pattern.h"
#include "libs/emodel/rating.h"

namespace tamsor::emodel {
namespace {

TEST(Rating, DefaultsGiveThePublishedValue) {
    EXPECT_NEAR(ComputeRating({}), 93.2, 0.05);
    EXPECT_NEAR(RatingToMos(93.2), 4.41, 0.005);
    EXPECT_EQ(RatingToMos(3), 1);
    EXPECT_EQ(RatingToMos(110), 4.5);
}

TEST(Rating, OpinionScoresStayOnTheirScale) {
    for (const double rating : {0.0, 3.0, 14.0, 50.0, 93.2, 100.0, 120.0}) {
        for (const double mos : {RatingToMos(rating), RatingToJapaneseMos(rating)}) {
            EXPECT_GE(mos, 1) << rating;
            EXPECT_LE(mos, 4.5) << rating;
        }
    }
    EXPECT_EQ(RatingToJapaneseMos(0), 1);
}

TEST(Codec, G7231HasAnImpairmentForEachRate) {
    // ITU-T G.113 Appendix I: 15 at 6.3 kbit/s, 19 at 5.3 kbit/s.
    EXPECT_EQ(GetCodecImpairment(Codec::G7231At63).ie, 15);
    EXPECT_EQ(GetCodecImpairment(Codec::G7231At53).ie, 19);
}

TEST(Rating, DelayAndLossFollowThePlanningCurves) {
    EXPECT_NEAR(ComputeRating({.t = 150, .tr = 300, .ta = 150}), 89.5, 0.5);
    EXPECT_NEAR(ComputeRating({.t = 400, .tr = 800, .ta = 400}), 62.2, 0.5);
    EXPECT_NEAR(ComputeRating({.ie = 11, .bpl = 19, .ppl = 2}), 93.2 - 19, 0.05);
}

TEST(Rating, NonsenseParametersRateZero) {
    EXPECT_EQ(ComputeRating({.tr = -5}), 0);
}

// A jump this far is a restart of the numbering (RFC 3550 A.1).
constexpr int kMaxDropoutForTest = 3000;

TEST(LossPattern, CountsEachNumberOnceAcrossWrapAndRestart) {
    LossPattern pattern;
    for (const int sequence : {65533, 65535, 65534, 65534, 2, 30000, 30001}) {
        pattern.AddPacket(static_cast<std::uint16_t>(sequence), true);
    }
    pattern.AddPacket(30001, false);
    pattern.AddPacket(30002, false);
    pattern.AddPacket(30003, true);
    EXPECT_DOUBLE_EQ(pattern.GetLossPercent(), 30);
    EXPECT_DOUBLE_EQ(pattern.GetBurstRatio(), 1.5 * 0.7);
}

TEST(LossPattern, GapLongerThanItsWindow) {
    LossPattern pattern;
    pattern.AddPacket(1, true);
    pattern.AddPacket(1000, true);
    EXPECT_DOUBLE_EQ(pattern.GetLossPercent(), 99.8);
}

// The window's bits lie in more than one word: a late packet and a gap of any width must land on the
// numbers they stand for.
TEST(LossPattern, LatePacketsAndGapsAcrossTheWindow) {
    for (const int delay : {1, 63, 64, 65, 99}) {
        LossPattern pattern;
        for (int sequence = 0; sequence < 300; ++sequence) {
            if (sequence != 100) {
                pattern.AddPacket(static_cast<std::uint16_t>(sequence), true);
            }
            if (sequence == 100 + delay) {
                pattern.AddPacket(100, true);
            }
        }
        EXPECT_DOUBLE_EQ(pattern.GetLossPercent(), 0) << "delay " << delay;
    }
    for (const int gap : {1, 63, 64, 65, 99, 100, 101, 127, 128, 129, 2999}) {
        LossPattern pattern;
        const int sent = 250;
        for (int sequence = 0; sequence < sent + gap; ++sequence) {
            if (sequence < 50 || sequence >= 50 + gap) {
                pattern.AddPacket(static_cast<std::uint16_t>(sequence), true);
            }
        }
        // One burst of `gap` packets among sent + gap.
        const double probability = static_cast<double>(gap) / (sent + gap);
        EXPECT_DOUBLE_EQ(pattern.GetLossPercent(), 100 * probability) << "gap " << gap;
        EXPECT_DOUBLE_EQ(pattern.GetBurstRatio(), std::clamp(gap * (1 - probability), 1.0, 2.0))
            << "gap " << gap;
    }
}

// Losses in a stream that arrives in order, with bursts that straddle the packets already settled and
// those still in the window: the figures follow from counting the lost packets and their runs.
TEST(LossPattern, InOrderLossesAsCounted) {
    // Every 7th packet lost, and runs of 1 to 4 lost after every 40th.
    const auto played = [](int sequence) {
        return sequence % 7 != 3 && !(sequence % 40 >= 10 && sequence % 40 < 10 + (sequence / 40) % 4 + 1);
    };
    std::vector<int> counts(300);
    std::iota(counts.begin(), counts.end(), 1);
    counts.push_back(70000);
    for (const int count : counts) {
        LossPattern pattern;
        int lost = 0;
        int bursts = 0;
        for (int sequence = 0; sequence < count; ++sequence) {
            const bool isPlayed = played(sequence);
            pattern.AddPacket(static_cast<std::uint16_t>(sequence + 65000), isPlayed);
            lost += isPlayed ? 0 : 1;
            bursts += !isPlayed && (sequence == 0 || played(sequence - 1)) ? 1 : 0;
        }
        const double probability = static_cast<double>(lost) / count;
        EXPECT_DOUBLE_EQ(pattern.GetLossPercent(), lost == 0 ? 0 : 100 * probability) << count;
        EXPECT_DOUBLE_EQ(
            pattern.GetBurstRatio(),
            lost == 0 ? 1 : std::clamp(lost / static_cast<double>(bursts) * (1 - probability), 1.0, 2.0))
            << count;
    }
}

// The packets that left the window wait in its words until they fill: a gap, a late packet and a restart
// that come while they wait must count them as the packets they are.
TEST(LossPattern, PacketsThatLeftTheWindowStillCount) {
    const auto played = [](int sequence) { return sequence % 9 != 4 && sequence % 23 != 11; };
    for (int before = 95; before <= 135; ++before) {
        for (const int step : {2, 40, 5000}) {
            LossPattern pattern;
            int lost = 0;
            int bursts = 0;
            bool lastLost = false;
            const auto count = [&](bool isPlayed) {
                lost += isPlayed ? 0 : 1;
                bursts += !isPlayed && !lastLost ? 1 : 0;
                lastLost = !isPlayed;
            };
            for (int sequence = 0; sequence < before; ++sequence) {
                pattern.AddPacket(static_cast<std::uint16_t>(sequence), played(sequence));
                count(played(sequence));
            }
            // A lost packet 99 behind comes after all, then the stream moves on by `step`: a gap, or a
            // restart of its numbering that loses nothing.
            const int late = before - 100;
            if (late >= 0 && !played(late)) {
                pattern.AddPacket(static_cast<std::uint16_t>(late), true);
                --lost;
                const bool alone = (late == 0 || played(late - 1)) && played(late + 1);
                const bool splits = late > 0 && !played(late - 1) && !played(late + 1);
                bursts += splits ? 1 : alone ? -1 : 0;
            }
            const int next = before - 1 + step;
            if (step < kMaxDropoutForTest) {
                for (int missing = before; missing < next; ++missing) {
                    count(false);
                }
            }
            pattern.AddPacket(static_cast<std::uint16_t>(next), true);
            count(true);
            const int packets = before + (step < kMaxDropoutForTest ? step : 1);
            const double probability = static_cast<double>(lost) / packets;
            EXPECT_DOUBLE_EQ(pattern.GetLossPercent(), 100 * probability) << before << " then " << step;
            EXPECT_DOUBLE_EQ(pattern.GetBurstRatio(),
                             std::clamp(lost / static_cast<double>(bursts) * (1 - probability), 1.0, 2.0))
                << before << " then " << step;
        }
    }
}

}  // namespace
}  // namespace tamsor::emodel
