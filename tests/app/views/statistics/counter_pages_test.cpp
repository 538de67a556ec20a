/*
 * Checks how counters are laid out on pages of two halves, each page noting its first counter and
 * the rows in both halves.
 */
#include "app/views/statistics/counter_pages.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

TEST(CounterPages, FillsTheLeftHalfFirst) {
    EXPECT_EQ(LayOutCounterPages(69, 30), (std::vector<CounterPage>{{0, 30, 30}, {60, 5, 4}}));
    EXPECT_EQ(LayOutCounterPages(60, 30), (std::vector<CounterPage>{{0, 30, 30}}));
    // Zero rows are taken as one, so a page holds two counters.
    EXPECT_EQ(LayOutCounterPages(3, 0), (std::vector<CounterPage>{{0, 1, 1}, {2, 1, 0}}));
    EXPECT_TRUE(LayOutCounterPages(0, 30).empty());
}

}  // namespace
}  // namespace tamsor
