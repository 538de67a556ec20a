#include "engine/layers/media/payload_type.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

TEST(PayloadType, RegistryHoldsStaticTypesAndG726Rates) {
    EXPECT_EQ(PayloadTypeRegistry::Find(2)->GetName(), "G721");
    EXPECT_EQ(PayloadTypeRegistry::Find(40)->GetName(), "40");
    EXPECT_EQ(PayloadTypeRegistry::Find(132)->GetName(), "G.726-16");
    EXPECT_EQ(GetPayloadTypeName(40), "UNKNOWN");
    EXPECT_EQ(PayloadTypeRegistry::Find(134)->GetName(), "AAL2-G.726-32");
    for (const int slot : {-1, 96, 128, 137, 255}) {
        EXPECT_EQ(PayloadTypeRegistry::Find(slot), nullptr) << slot;
    }
}

TEST(PayloadType, StaticTypesCountInTheirRfc3551Clock) {
    const std::pair<int, std::uint32_t> rates[] = {
        {0, 8000},    {5, 8000},  {6, 16'000},  {10, 44'100}, {11, 44'100}, {16, 11'025},
        {17, 22'050}, {18, 8000}, {26, 90'000}, {34, 90'000}, {40, 8000},   {130, 8000},
    };
    for (const auto& [slot, rate] : rates) {
        EXPECT_EQ(PayloadTypeRegistry::Find(slot)->GetClockRate(), rate) << slot;
        EXPECT_TRUE(PayloadTypeRegistry::Find(slot)->SupportsClockRate(rate)) << slot;
    }
    EXPECT_FALSE(PayloadTypeRegistry::Find(6)->SupportsClockRate(8000));
}

TEST(PayloadType, SignalledRateChoosesAmongTheStaticTypesOfAnEncoding) {
    struct Case {
        int slot;  // Of the name.
        int payloadType;
        std::uint32_t clockRate;
        std::string_view name;
    };
    const Case cases[] = {
        {5, 6, 16'000, "DVI4 16k"},   {5, 97, 16'000, "DVI4 16k"}, {5, 97, 22'050, "DVI4 22k"},
        {5, 97, 8000, "DVI4 8k"},     {5, 97, 48'000, "DVI4 8k"},  {11, 10, 44'100, "L16 Stereo"},
        {11, 98, 44'100, "L16 Mono"}, {11, 98, 8000, "L16 Mono"},  {0, 96, 16'000, "PCMU"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(
            PayloadTypeRegistry::FindForClockRate(test.slot, test.payloadType, test.clockRate)->GetName(),
            test.name)
            << test.payloadType << " at " << test.clockRate;
    }
}

TEST(PayloadType, OnlyVoiceEncodingsMatchTheirName) {
    EXPECT_TRUE(CPayloadType(kEncodingPcmu).MatchesName("pcmu/8000"));
    EXPECT_FALSE(CPayloadType(kEncodingG726At32).MatchesName("G726-32/8000"));
    EXPECT_FALSE(CPayloadType(kEncodingComfortNoise).MatchesName("CN/8000"));
}

}  // namespace
}  // namespace tamsor
