#include "engine/capture/pipeline/event_queue.h"

#include <gmock/gmock.h>

#include <thread>

namespace tamsor {
namespace {

using namespace std::chrono_literals;

void Insert(CEventQueue& queue, std::uint32_t id, std::uint32_t key, std::chrono::milliseconds delay = 0ms) {
    auto frame = std::make_unique<CEthFrame>();
    frame->SetSourceId(id);
    queue.Insert(std::move(frame), {key, 0}, delay);
}

std::vector<std::uint32_t> Ids(const FrameBatch& frames) {
    std::vector<std::uint32_t> ids;
    for (const auto& frame : frames) {
        ids.push_back(frame->GetSourceId());
    }
    return ids;
}

TEST(EventQueue, OrdersByKeyAndKeepsTiesAsTheyCame) {
    CEventQueue queue;
    std::uint32_t id = 0;
    for (const std::uint32_t key : {5, 5, 9, 5, 1, 9, 7, 1}) {
        Insert(queue, id++, key);
    }
    EXPECT_THAT(Ids(queue.TakeAll()), testing::ElementsAre(4, 7, 0, 1, 3, 6, 2, 5));
}

TEST(EventQueue, HoldsAFrameUntilItIsDueButWakesForAnEarlierOne) {
    CEventQueue queue;
    Insert(queue, 1, 9, 1h);
    FrameBatch taken;
    std::jthread worker([&](const std::stop_token& stop) {
        while (queue.TakeDue(taken, stop)) {
        }
    });
    Insert(queue, 2, 3, 5ms);
    EXPECT_TRUE(queue.WaitForRoom(1, 60s));
    EXPECT_FALSE(queue.WaitUntilIdle(1ms));
    worker = {};
    EXPECT_THAT(Ids(taken), testing::ElementsAre(2));
}

}  // namespace
}  // namespace tamsor
