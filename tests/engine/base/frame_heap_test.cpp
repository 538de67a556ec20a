#include "engine/base/frame_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <thread>

namespace tamsor {
namespace {

// Every block is filled with a byte that its size gives, so one that overlaps another shows.
void Churn(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::span<char>> blocks;
    for (int round = 0; round < 3; ++round) {
        while (blocks.size() < 20000) {
            const std::size_t size = random() % 1700 + 1;
            blocks.emplace_back(static_cast<char*>(AllocateFrameMemory(size)), size);
            std::memset(blocks.back().data(), static_cast<char>(size), size);
        }
        std::shuffle(blocks.begin(), blocks.end(), random);
        for (const std::size_t kept = round == 0 ? 5000 : 0; blocks.size() > kept; blocks.pop_back()) {
            const std::span<char> block = blocks.back();
            const std::string expected(block.size(), static_cast<char>(block.size()));
            ASSERT_EQ(std::memcmp(block.data(), expected.data(), block.size()), 0);
            FreeFrameMemory(block.data(), block.size());
        }
    }
}

TEST(FrameHeap, BlocksNeverOverlapWhileThreadsFillAndEmptyIt) {
    const std::jthread other(Churn, 1);
    Churn(2);
}

}  // namespace
}  // namespace tamsor
