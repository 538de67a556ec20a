#include "engine/layers/media/payload_type.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

TEST(PayloadType, RegistryHoldsStaticTypesAndG726Rates) {
    EXPECT_EQ(PayloadTypeRegistry::Find(2)->GetName(), "G721");
    EXPECT_EQ(PayloadTypeRegistry::Find(40)->GetName(), "40");
    EXPECT_EQ(PayloadTypeRegistry::Find(132)->GetName(), "G.726-16");
    EXPECT_EQ(GetPayloadTypeName(40), "UNKNOWN");
    for (const int slot : {-1, 96, 128, 133, 255}) {
        EXPECT_EQ(PayloadTypeRegistry::Find(slot), nullptr) << slot;
    }
}

TEST(PayloadType, OnlyVoiceEncodingsMatchTheirName) {
    EXPECT_TRUE(CPayloadType(kEncodingPcmu).MatchesName("pcmu/8000"));
    EXPECT_FALSE(CPayloadType(kEncodingG726At32).MatchesName("G726-32/8000"));
    EXPECT_FALSE(CPayloadType(kEncodingComfortNoise).MatchesName("CN/8000"));
}

}  // namespace
}  // namespace tamsor
