#include "app/calls/media/graph_rows.h"

#include <gmock/gmock.h>

namespace tamsor::test {
namespace {

using testing::ElementsAre;

std::vector<int> Heights(const GraphRowLayout& layout) {
    std::vector<int> heights;
    for (const GraphRowPlace& row : layout.rows) {
        heights.push_back(row.height);
    }
    return heights;
}

TEST(GraphRows, ThreeRowsScrollOnceTheyAreLargerThanAShare) {
    const std::vector<GraphRowInput> rows(3);
    const GraphRowLayout large = LayOutGraphRows(rows, 600, 300, kGraphPageGap);
    EXPECT_THAT(Heights(large), ElementsAre(300, 300, 300));
    EXPECT_EQ(large.rows[1].y, 310);
    EXPECT_EQ(large.scrollMax, 330);

    const GraphRowLayout small = LayOutGraphRows(rows, 600, 150, kGraphPageGap);
    EXPECT_THAT(Heights(small), ElementsAre(200, 200, 200));
    EXPECT_EQ(small.rows[2].y, 400);
    EXPECT_EQ(small.scrollMax, 0);
}

TEST(GraphRows, OneOrTwoRowsShareTheHeight) {
    const std::vector<GraphRowInput> rows = {
        {true, 20},
        {false, 20},
    };
    const GraphRowLayout layout = LayOutGraphRows(rows, 601, 400, kGraphPageGap);
    EXPECT_THAT(Heights(layout), ElementsAre(581, 20));
    EXPECT_EQ(layout.scrollMax, 0);
    const GraphRowLayout shared = LayOutGraphRows(std::vector<GraphRowInput>(2), 601, 400, kGraphPageGap);
    EXPECT_THAT(Heights(shared), ElementsAre(301, 300));
}

// Rows that would share less than a graph needs take what it needs, a gap after each, and scroll; rows
// that fit keep sharing the height, whatever the least is.
TEST(GraphRows, OneOrTwoRowsScrollBelowTheHeightAGraphNeeds) {
    const std::vector<GraphRowInput> two(2);
    const std::vector<GraphRowInput> oneShown = {{true, 20}, {false, 20}};
    const struct {
        std::span<const GraphRowInput> rows;
        int height;
        std::vector<int> heights;
        std::vector<int> tops;
        int scrollMax;
    } cases[] = {
        {two, 100, {80, 80}, {0, 90}, 80},        // 2 x (80 + 10) - 100
        {oneShown, 60, {80, 20}, {0, 90}, 60},    // 80 + 10 + 20 + 10 - 60
        {two, 161, {81, 80}, {0, 81}, 0},         // a share of 80 is enough
        {oneShown, 300, {280, 20}, {0, 280}, 0},  // one shown row takes all but the hidden strip
    };
    for (const auto& row : cases) {
        const GraphRowLayout layout = LayOutGraphRows(row.rows, row.height, 400, kGraphPageGap, 80);
        EXPECT_EQ(Heights(layout), row.heights) << row.height;
        std::vector<int> tops;
        for (const GraphRowPlace& place : layout.rows) {
            tops.push_back(place.y);
        }
        EXPECT_EQ(tops, row.tops) << row.height;
        EXPECT_EQ(layout.scrollMax, row.scrollMax) << row.height;
    }
}

TEST(GraphRows, SizingDialogAcceptsTheFitAlways) {
    EXPECT_TRUE(IsValidGraphSize(400, 200));
    EXPECT_FALSE(IsValidGraphSize(401, 200));
    EXPECT_FALSE(IsValidGraphSize(199, 200));
    EXPECT_TRUE(IsValidGraphSize(450, 450));
}

}  // namespace
}  // namespace tamsor::test
