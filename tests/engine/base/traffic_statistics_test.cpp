/*
 * Fills each counter of CTrafficStatistics, checks names and large sums, then resets them to zero.
 */
#include "engine/base/traffic_statistics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamsor {
namespace {

TEST(TrafficStatistics, SixtyNineNamedCountersThatResetToZero) {
    CTrafficStatistics statistics;
    std::set<std::string_view> names;
    for (std::size_t counter = 0; counter < kTrafficCounterCount; ++counter) {
        names.insert(CTrafficStatistics::GetName(static_cast<TrafficCounter>(counter)));
        // Each counter gets a different nonzero amount, so Reset has something to clear in every
        // one.
        statistics.Add(static_cast<TrafficCounter>(counter), counter + 1);
    }
    EXPECT_EQ(names.size(), 69u);
    EXPECT_EQ(CTrafficStatistics::GetName(TrafficCounter::EthernetBytes), "Ethernet Bytes");
    EXPECT_EQ(CTrafficStatistics::GetName(TrafficCounter::Rfc2833Packets), "2833 Packets");
    EXPECT_EQ(CTrafficStatistics::GetName(TrafficCounter::QueueBackup), "Queue Backup (Frames)");

    // One such amount fits in 32 bits, but two make 6 GiB, beyond the 4 GiB where a 32-bit counter
    // wraps; the 1 in the sum below is what the loop added to EthernetBytes.
    constexpr std::uint64_t kThreeGiB = 3ull << 30;
    statistics.Add(TrafficCounter::EthernetBytes, kThreeGiB);
    statistics.Add(TrafficCounter::EthernetBytes, kThreeGiB);
    EXPECT_EQ(statistics.Get(TrafficCounter::EthernetBytes), 2 * kThreeGiB + 1);

    statistics.Reset();
    for (std::size_t counter = 0; counter < kTrafficCounterCount; ++counter) {
        EXPECT_EQ(statistics.Get(static_cast<TrafficCounter>(counter)), 0u) << counter;
    }
}

}  // namespace
}  // namespace tamsor
