/*
 * Checks how FlowTable finds, adds and drops flows, using a small table and a clock passed in as
 * plain seconds. Limits on number, idle time and buffered bytes are each driven over their edge in
 * turn. Looking a flow up also counts as using it, so the order of the calls decides which flow
 * goes.
 */
#include "libs/reassemble/flow_table.h"

#include <gmock/gmock.h>

namespace tamsor::reassemble {
namespace {

// The table learns a flow's size through BufferedBytes(); here a test sets the number directly
// instead of storing data.
struct Counter {
    int value = 0;
    std::size_t bytes = 0;
    std::size_t BufferedBytes() const { return bytes; }
};

FlowKey Key(std::uint64_t number) {
    return {{}, {}, number};
}

constexpr FlowLimits kLimits{.flows = 3, .bytes = 100, .idleSeconds = 10};

TEST(FlowTable, FlowsAreFoundByKeyAndForgottenWhenRemoved) {
    FlowTable<Counter> table(kLimits);
    table.FindOrAdd(Key(1), 0).value = 1;
    table.FindOrAdd(Key(2), 0).value = 2;
    EXPECT_EQ(table.FindOrAdd(Key(1), 0).value, 1);
    EXPECT_EQ(table.Find(Key(2), 0)->value, 2);
    EXPECT_EQ(table.Find(Key(3), 0), nullptr);
    table.Remove(Key(1));
    EXPECT_EQ(table.Find(Key(1), 0), nullptr);
    EXPECT_EQ(table.Count(), 1u);
    table.Clear();
    EXPECT_EQ(table.Count(), 0u);
}

TEST(FlowTable, TheFlowIdleLongestGoesFirstWhenTheTableIsFull) {
    FlowTable<Counter> table(kLimits);
    for (std::uint64_t key = 1; key <= 3; ++key) {
        table.FindOrAdd(Key(key), 0);
    }
    // All calls are at second 0, so only the order of use can decide. This lookup makes flow 1
    // newer than flow 2, which then has to make room for flow 4.
    table.Find(Key(1), 0);
    table.FindOrAdd(Key(4), 0);
    EXPECT_EQ(table.Count(), 3u);
    EXPECT_EQ(table.Find(Key(2), 0), nullptr);
    EXPECT_NE(table.Find(Key(1), 0), nullptr);
}

TEST(FlowTable, StaleFlowsAndTooManyBytesAreForgotten) {
    FlowTable<Counter> table(kLimits);
    table.FindOrAdd(Key(1), 0);
    table.FindOrAdd(Key(2), 5);
    // Flow 1 has been idle for 11 seconds, over the limit of 10; flow 2, last used at 5, for only
    // 6.
    EXPECT_EQ(table.Find(Key(1), 11), nullptr);
    EXPECT_NE(table.Find(Key(2), 11), nullptr);

    table.FindOrAdd(Key(3), 11).bytes = 60;
    table.FindOrAdd(Key(4), 11).bytes = 60;
    // The bytes of a flow are counted when the next one is asked for.
    table.Find(Key(4), 11);
    // Together the two flows held 120 bytes against a limit of 100. The older one went, leaving
    // 60.
    EXPECT_EQ(table.Find(Key(3), 11), nullptr);
    EXPECT_NE(table.Find(Key(4), 11), nullptr);
}

}  // namespace
}  // namespace tamsor::reassemble
