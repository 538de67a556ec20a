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

TEST(GraphRows, SizingDialogAcceptsTheFitAlways) {
    EXPECT_TRUE(IsValidGraphSize(400, 200));
    EXPECT_FALSE(IsValidGraphSize(401, 200));
    EXPECT_FALSE(IsValidGraphSize(199, 200));
    EXPECT_TRUE(IsValidGraphSize(450, 450));
}

}  // namespace
}  // namespace tamsor::test
