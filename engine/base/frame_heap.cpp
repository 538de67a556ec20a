#include "engine/base/frame_heap.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>

// Memory comes in regions of 2 MiB, aligned to their size and beginning with their header, so that a
// block leads to its region. The threads take their room from one region at a time, a chunk of 64 KiB
// each, and a thread cuts blocks from its chunk in order without a lock. A region of its own for each
// thread would leave the unused end of a region populated for each of the threads that decode a file,
// about a megabyte each, which on a capture of short frames is tens of bytes a frame. The region counts
// its blocks that are alive; the last one freed gives it back. Frames are freed about in the order in
// which they were made, so regions empty out whole.

namespace tamsor {
namespace {

constexpr std::size_t kRegionSize = 2 * 1024 * 1024;
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kChunksPerRegion = kRegionSize / kChunkSize;
constexpr std::size_t kGranule = 8;
// The sanitizers can only watch blocks of the general heap.
#ifdef TAMSOR_SANITIZED
constexpr std::size_t kLargestBlock = 0;
#else
constexpr std::size_t kLargestBlock = 1536;
#endif
// While a thread still cuts from a chunk of a region, or chunks are still to be taken from it, its count
// stays above this for each, whatever has been freed.
constexpr std::uint64_t kInUseBias = std::uint64_t{1} << 48;

struct alignas(64) Region {
    std::atomic<std::uint64_t> alive{kInUseBias};
};

constexpr std::size_t kFirstBlock = sizeof(Region);
// A block of any pooled size fits in a chunk taken afresh.
static_assert(kFirstBlock + kLargestBlock <= kChunkSize);

Region* RegionOf(void* block) {
    return reinterpret_cast<Region*>(reinterpret_cast<std::uintptr_t>(block) & ~(kRegionSize - 1));
}

// Emptied regions wait here for the next thread that needs one: mapping anew costs a page fault for
// every page, and a store that slides through memory empties a region as often as it fills one.
class CRegionReserve {
public:
    Region* Take() {
        {
            const std::lock_guard lock(mutex_);
            if (count_ != 0) {
                return new (regions_[--count_]) Region;
            }
        }
        return new (MapRegion()) Region;
    }

    void Give(Region* region) {
        {
            const std::lock_guard lock(mutex_);
            if (count_ < regions_.size()) {
                regions_[count_++] = region;
                return;
            }
        }
        ::munmap(region, kRegionSize);
    }

private:
    static void* MapRegion() {
        // Twice the size holds an aligned region wherever it lands; the rest is given back. The pages
        // are touched at once, on the thread that makes blocks here, and not one by one on the worker.
        void* mapped =
            ::mmap(nullptr, 2 * kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        auto* start = static_cast<std::byte*>(mapped);
        auto* region = reinterpret_cast<std::byte*>(RegionOf(start + kRegionSize));
        const auto lead = static_cast<std::size_t>(region - start);
        ::munmap(start, lead);
        if (lead < kRegionSize) {
            ::munmap(region + kRegionSize, kRegionSize - lead);
        }
        // One huge page where the kernel has one to give costs one fault instead of 512.
        ::madvise(region, kRegionSize, MADV_HUGEPAGE);
        ::madvise(region, kRegionSize, MADV_POPULATE_WRITE);
        return region;
    }

    static constexpr std::size_t kReserve = 8;

    std::mutex mutex_;
    std::array<Region*, kReserve> regions_{};
    std::size_t count_ = 0;
};

// Nothing here has a destructor, so frames may be freed until the very end of the process.
constinit CRegionReserve reserve;

void Release(Region* region, std::uint64_t count) {
    if (region->alive.fetch_sub(count, std::memory_order_acq_rel) == count) {
        reserve.Give(region);
    }
}

// Set on a thread that leaves making the next region ready to the others.
thread_local bool leavesPreparation = false;

// The region that chunks are taken from, for every thread. Populating a region takes a good part of a
// millisecond, in which the threads take several chunks, so one thread populates the next region while
// the second half of the chunks of this one goes, and the others do not wait for it. One region at a
// time is made ahead while that keeps up: each made ahead may stay populated and unused at the end. When
// the system is slow to give fresh memory and a thread finds itself waiting for a region, two are made
// at a time from then on, on two threads, which populate in about half the time of one.
class CChunkSource {
public:
    // The region of the chunk and where in it the chunk begins; the caller holds it as one bias.
    std::pair<Region*, std::size_t> Take() {
        Region* finished = nullptr;
        std::pair<Region*, std::size_t> chunk;
        bool prepare = false;
        {
            std::unique_lock lock(mutex_);
            while (region_ == nullptr || nextChunk_ == kChunksPerRegion) {
                if (readyCount_ != 0) {
                    finished = region_;
                    region_ = ready_[0];
                    ready_[0] = std::exchange(ready_[1], nullptr);
                    --readyCount_;
                    nextChunk_ = 0;
                } else if (preparing_ != 0) {
                    ahead_ = kMostAhead;
                    const std::uint32_t seen = prepared_.load(std::memory_order_relaxed);
                    lock.unlock();
                    prepared_.wait(seen, std::memory_order_acquire);
                    lock.lock();
                } else {
                    ++preparing_;
                    lock.unlock();
                    if (!Prepare()) {
                        throw std::bad_alloc();
                    }
                    lock.lock();
                }
            }
            region_->alive.fetch_add(kInUseBias, std::memory_order_relaxed);
            chunk = {region_, nextChunk_ == 0 ? kFirstBlock : nextChunk_ * kChunkSize};
            ++nextChunk_;
            prepare =
                !leavesPreparation && readyCount_ + preparing_ < ahead_ && nextChunk_ >= kChunksPerRegion / 2;
            if (prepare) {
                ++preparing_;
            }
        }
        // Its chunks are all taken; the threads that cut from them and its blocks keep it.
        if (finished != nullptr) {
            Release(finished, kInUseBias);
        }
        // Without memory for it now, the thread that needs it tries again.
        if (prepare) {
            Prepare();
        }
        return chunk;
    }

private:
    static constexpr std::size_t kMostAhead = 2;

    // By a thread that counted itself in `preparing_`, without the lock while it populates. False when
    // the system has no memory for it; the threads that wait for it are let go either way.
    bool Prepare() noexcept {
        Region* made = nullptr;
        try {
            made = reserve.Take();
        } catch (const std::bad_alloc&) {
        }
        Region* spare = nullptr;
        {
            const std::lock_guard lock(mutex_);
            --preparing_;
            if (made != nullptr && readyCount_ < ready_.size()) {
                ready_[readyCount_++] = made;
            } else {
                spare = made;
            }
            prepared_.fetch_add(1, std::memory_order_release);
        }
        prepared_.notify_all();
        if (spare != nullptr) {
            reserve.Give(spare);
        }
        return made != nullptr;
    }

    std::mutex mutex_;
    // Counted on by each thread that is done making a region, for those that wait for one.
    std::atomic<std::uint32_t> prepared_ = 0;
    Region* region_ = nullptr;
    std::size_t nextChunk_ = 0;
    // Made ahead, the oldest first.
    std::array<Region*, kMostAhead> ready_{};
    std::size_t readyCount_ = 0;
    // The threads making a region now, and how many regions are to be ready or in the making.
    std::size_t preparing_ = 0;
    std::size_t ahead_ = 1;
};

constinit CChunkSource chunks;

// The chunk that a thread cuts from. Its blocks outlive the thread.
class CThreadChunk {
public:
    ~CThreadChunk() { Retire(); }

    void* Allocate(std::size_t size) {
        if (region_ == nullptr || next_ + size > end_) [[unlikely]] {
            TakeChunk();
        }
        void* block = reinterpret_cast<std::byte*>(region_) + next_;
        next_ += size;
        ++allocated_;
        return block;
    }

private:
    // Out of line, so that cutting a block, which every frame and layer does, stays a few instructions.
    [[gnu::noinline]] void TakeChunk() {
        Retire();
        std::tie(region_, next_) = chunks.Take();
        end_ = (next_ / kChunkSize + 1) * kChunkSize;
    }

    // The blocks still alive keep the region; the thread lets go of its bias.
    void Retire() {
        if (region_ != nullptr) {
            Release(std::exchange(region_, nullptr), kInUseBias - std::exchange(allocated_, 0));
        }
    }

    Region* region_ = nullptr;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    std::uint64_t allocated_ = 0;
};

thread_local CThreadChunk threadChunk;

bool IsPooled(std::size_t size) {
    return size != 0 && size <= kLargestBlock;
}

}  // namespace

void* AllocateFrameMemory(std::size_t size) {
    if (!IsPooled(size)) {
        return ::operator new(size);
    }
    return threadChunk.Allocate((size + kGranule - 1) / kGranule * kGranule);
}

void LeaveFrameHeapPreparationToOthers() noexcept {
    leavesPreparation = true;
}

void FreeFrameMemory(void* block, std::size_t size) noexcept {
    if (IsPooled(size)) {
        Release(RegionOf(block), 1);
    } else {
        ::operator delete(block);
    }
}

}  // namespace tamsor
