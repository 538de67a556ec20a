#include "engine/base/frame_heap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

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

// As many threads as decode a file take their chunks from one region at a time, while one of them makes
// the next region ready and the others wait for it or go on with the last chunks of this one.
TEST(FrameHeap, BlocksNeverOverlapWhileManyThreadsTakeChunksAsTheNextRegionIsMade) {
    std::vector<std::jthread> threads;
    for (unsigned seed = 10; seed < 18; ++seed) {
        threads.emplace_back(Churn, seed);
    }
}

// A load of a file says how much is still to come, and the threads that decode it then make several
// regions at once while they wait for memory: each is handed out once, whichever thread made it.
TEST(FrameHeap, BlocksNeverOverlapWhileThreadsMakeSeveralRegionsAtOnceForAnInputOfKnownSize) {
    ExpectFrameHeapInput(0, 1'000'000);
    std::jthread([] { FreeFrameMemory(AllocateFrameMemory(64), 64); }).join();
    ExpectFrameHeapInput(1, 1'000'000);
    {
        std::vector<std::jthread> threads;
        for (unsigned seed = 20; seed < 28; ++seed) {
            threads.emplace_back(Churn, seed);
        }
    }
    ExpectFrameHeapInput(0, 0);
}

// While a file loads, the heap's own threads make regions ahead of the reader, which leaves that to
// others, and of the threads that decode: every region is handed out once, whoever made it, through
// one file after another and the end of each, and nobody waits for a region that nobody makes.
TEST(FrameHeap, BlocksNeverOverlapWhileTheHeapKeepsRegionsReadyForFilesBeingRead) {
    constexpr std::size_t kBlockSize = 600;
    constexpr std::uint64_t kFileBytes = 6000 * kBlockSize;
    std::vector<std::jthread> decoders;
    for (unsigned seed = 30; seed < 34; ++seed) {
        decoders.emplace_back(Churn, seed);
    }
    std::jthread reader([] {
        LeaveFrameHeapPreparationToOthers();
        for (int file = 0; file < 3; ++file) {
            std::vector<void*> blocks;
            ExpectFrameHeapInput(0, kFileBytes);
            for (std::uint64_t read = 0; read < kFileBytes; read += kBlockSize) {
                if (blocks.size() % 64 == 63) {
                    ExpectFrameHeapInput(read, kFileBytes);
                }
                blocks.push_back(AllocateFrameMemory(kBlockSize));
                std::memset(blocks.back(), file + 1, kBlockSize);
            }
            ExpectFrameHeapInput(0, 0);
            const std::string expected(kBlockSize, static_cast<char>(file + 1));
            for (void* block : blocks) {
                ASSERT_EQ(std::memcmp(block, expected.data(), kBlockSize), 0);
                FreeFrameMemory(block, kBlockSize);
            }
        }
    });
}

std::size_t ResidentBytes() {
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

TEST(FrameHeap, BlocksFreedOnAnotherThreadGiveTheirMemoryBack) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer keeps every block on the general heap";
#elif defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's record of the blocks stays resident after they are freed";
#endif
    constexpr std::size_t kBlocks = 400000;
    constexpr std::size_t kBlockSize = 400;
    constexpr std::size_t kHeld = kBlocks * kBlockSize;
    const std::size_t before = ResidentBytes();
    std::vector<void*> blocks(kBlocks);
    // The thread that made them is gone by the time they are freed, as a decode thread may be.
    std::jthread([&] {
        for (void*& block : blocks) {
            block = AllocateFrameMemory(kBlockSize);
            std::memset(block, 1, kBlockSize);
        }
    }).join();
    EXPECT_GT(ResidentBytes(), before + kHeld / 2);
    for (void* block : blocks) {
        FreeFrameMemory(block, kBlockSize);
    }
    // A few regions stay in reserve, and the vector of pointers is still there.
    EXPECT_LT(ResidentBytes(), before + kHeld / 4);
}

// The threads that decode a file each make a part of its layers. A region populated for each of them
// would hold a megabyte or so unused at the end of a load; they take their room from one region, a
// chunk at a time, and what they make stays apart.
TEST(FrameHeap, AThreadThatLeavesTheNextRegionToOthersStillGetsRoomWhenItIsAlone) {
    // Reading a capture with nobody else taking room: the reader must make each region itself when it
    // finds none ready, through many regions, and the blocks keep what was written in them.
    constexpr std::size_t kBlockSize = 1000;
    constexpr std::size_t kBlocks = 20 * 1024;  // about ten regions
    std::vector<void*> blocks(kBlocks);
    std::jthread([&blocks] {
        LeaveFrameHeapPreparationToOthers();
        for (std::size_t index = 0; index < blocks.size(); ++index) {
            blocks[index] = AllocateFrameMemory(kBlockSize);
            std::memset(blocks[index], static_cast<int>(index % 251), kBlockSize);
        }
    }).join();
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const std::string expected(kBlockSize, static_cast<char>(index % 251));
        ASSERT_EQ(std::memcmp(blocks[index], expected.data(), kBlockSize), 0) << index;
        FreeFrameMemory(blocks[index], kBlockSize);
    }
}

TEST(FrameHeap, ThreadsThatMakeFewBlocksShareARegion) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer keeps every block on the general heap";
#endif
    constexpr std::size_t kThreads = 8;
    constexpr std::size_t kBlocks = 1000;
    constexpr std::size_t kBlockSize = 200;
    constexpr std::size_t kRegionSize = 2 * 1024 * 1024;
    std::vector<std::vector<void*>> blocks(kThreads, std::vector<void*>(kBlocks));
    {
        std::vector<std::jthread> threads;
        for (std::size_t thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&blocks, thread] {
                for (void*& block : blocks[thread]) {
                    block = AllocateFrameMemory(kBlockSize);
                    std::memset(block, static_cast<int>(thread + 1), kBlockSize);
                }
            });
        }
    }
    // 1.6 MB of blocks in all: a region or two, and nowhere near one for each thread. Every region is
    // populated whole, so the regions that hold blocks are the memory that they cost.
    std::set<std::uintptr_t> regions;
    for (const std::vector<void*>& made : blocks) {
        for (void* block : made) {
            regions.insert(reinterpret_cast<std::uintptr_t>(block) / kRegionSize);
        }
    }
    EXPECT_LE(regions.size(), 3U);
    for (std::size_t thread = 0; thread < kThreads; ++thread) {
        const std::string expected(kBlockSize, static_cast<char>(thread + 1));
        for (void* block : blocks[thread]) {
            ASSERT_EQ(std::memcmp(block, expected.data(), kBlockSize), 0) << "thread " << thread;
            FreeFrameMemory(block, kBlockSize);
        }
    }
}

// How many bytes of blocks the thread had when they ran into the end of the memory that the process
// may have; none when they never did. A thread that loads says how far it has got as it goes, and the
// heap's own threads then make regions ahead of it until there is no more memory for them either.
std::size_t RunsOutOfMemory(bool loads) {
    constexpr std::uint64_t kInput = std::uint64_t{1} << 40;
    std::size_t bytes = 0;
    try {
        for (int block = 0; block < 10'000'000; ++block) {
            if (loads && block % 1024 == 0) {
                ExpectFrameHeapInput(bytes + 1, kInput);
            }
            AllocateFrameMemory(1024);
            bytes += 1024;
        }
    } catch (const std::bad_alloc&) {
        return std::max<std::size_t>(bytes, 1);
    }
    return 0;
}

// Leaves the process with 0 when both threads were told, each in turn.
[[noreturn]] void RunOutOfMemoryOnTwoThreads(bool loads) {
    std::atomic<int> stage = 0;
    bool otherRanOut = false;
    std::thread other([&] {
        stage.wait(0);
        otherRanOut = RunsOutOfMemory(loads) != 0;
        stage = 2;
        stage.notify_all();
    });
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit limit{pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64 << 20), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    // The first has most of the room under the limit: where the system will not map many regions at
    // once, it still maps them one at a time.
    const bool ranOut = RunsOutOfMemory(loads) >= (32 << 20);
    stage = 1;
    stage.notify_all();
    stage.wait(1);
    other.join();
    std::_Exit(ranOut && otherRanOut ? 0 : 1);
}

// A thread that finds no memory for the next region is told so, and so is one that asks after it: none
// waits for a region that is never made.
TEST(FrameHeapDeathTest, EveryThreadThatAsksWhenMemoryRunsOutIsTold) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer keeps every block on the general heap";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool loads : {false, true}) {
        EXPECT_EXIT(RunOutOfMemoryOnTwoThreads(loads), testing::ExitedWithCode(0), "") << "loads " << loads;
    }
}

}  // namespace
}  // namespace tamsor
