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

FrameBatch Batch(std::uint32_t firstId, std::uint32_t count) {
    FrameBatch frames;
    for (std::uint32_t id = firstId; id < firstId + count; ++id) {
        frames.push_back(std::make_unique<CEthFrame>());
        frames.back()->SetSourceId(id);
    }
    return frames;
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

// Batches without a key are frames of key 0 that are due at once: they leave behind every frame of key
// 0 inserted before them, and before every frame of a higher key, whenever that was inserted.
TEST(EventQueue, BatchesKeepTheirPlaceAmongKeyedFrames) {
    CEventQueue queue;
    FrameBatch first = Batch(0, 3);
    queue.InsertBatch(first);
    EXPECT_TRUE(first.empty());
    Insert(queue, 3, 0);
    FrameBatch second = Batch(4, 2);
    queue.InsertBatch(second);
    Insert(queue, 6, 2);
    FrameBatch third = Batch(7, 2);
    queue.InsertBatch(third);
    Insert(queue, 9, 1);
    EXPECT_EQ(queue.GetCount(), 10U);
    EXPECT_THAT(Ids(queue.TakeAll()), testing::ElementsAre(0, 1, 2, 3, 4, 5, 7, 8, 9, 6));
    EXPECT_EQ(queue.GetCount(), 0U);
}

// A stop takes out what a feeding thread left in the ring, however far it ran ahead of the worker.
TEST(EventQueue, TakingAllEmptiesARingFullerThanTheWorkersBatch) {
    constexpr std::uint32_t kBatches = 40;
    constexpr std::uint32_t kBatchSize = 256;
    CEventQueue queue;
    for (std::uint32_t batch = 0; batch < kBatches; ++batch) {
        FrameBatch frames = Batch(batch * kBatchSize, kBatchSize);
        queue.InsertBatch(frames);
    }
    const FrameBatch taken = queue.TakeAll();
    ASSERT_EQ(taken.size(), std::size_t{kBatches} * kBatchSize);
    for (std::uint32_t id = 0; id < taken.size(); ++id) {
        ASSERT_EQ(taken[id]->GetSourceId(), id);
    }
    EXPECT_EQ(queue.GetCount(), 0U);
    EXPECT_TRUE(queue.WaitUntilIdle(0ms));
}

// A file's frames reach the worker whole and in order while the feeding thread runs ahead of it as far
// as the queue lets it, and the queue is idle only once the worker has dealt with the last of them.
TEST(EventQueue, AFedFileReachesTheWorkerWholeAndInOrder) {
    constexpr std::uint32_t kBatches = 2000;
    constexpr std::uint32_t kBatchSize = 37;
    CEventQueue queue;
    std::vector<std::uint32_t> taken;
    std::jthread worker([&](const std::stop_token& stop) {
        FrameBatch frames;
        while (queue.TakeDue(frames, stop)) {
            const std::vector<std::uint32_t> ids = Ids(frames);
            taken.insert(taken.end(), ids.begin(), ids.end());
            frames.clear();
        }
    });
    for (std::uint32_t batch = 0; batch < kBatches; ++batch) {
        FrameBatch frames = Batch(batch * kBatchSize, kBatchSize);
        queue.InsertBatch(frames);
        ASSERT_TRUE(queue.WaitForRoom(500, 60s));
    }
    ASSERT_TRUE(queue.WaitUntilIdle(60s));
    worker = {};
    ASSERT_EQ(taken.size(), std::size_t{kBatches} * kBatchSize);
    for (std::uint32_t id = 0; id < taken.size(); ++id) {
        ASSERT_EQ(taken[id], id);
    }
}

}  // namespace
}  // namespace tamsor
