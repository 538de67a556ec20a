#include "engine/base/frame_heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

// Memory comes in regions of 2 MiB, aligned to their size and beginning with their header, so that a
// block leads to its region. A thread cuts blocks from its current region in order and takes a new one
// when it is full. The region counts its blocks that are alive; the last one freed gives it back. Frames
// are freed about in the order in which they were made, so regions empty out whole.

namespace tamsor {
namespace {

constexpr std::size_t kRegionSize = 2 * 1024 * 1024;
constexpr std::size_t kGranule = 8;
// The sanitizers can only watch blocks of the general heap.
#ifdef TAMSOR_SANITIZED
constexpr std::size_t kLargestBlock = 0;
#else
constexpr std::size_t kLargestBlock = 1536;
#endif
// While a thread still cuts from a region, its count stays above this, whatever has been freed.
constexpr std::uint64_t kInUseBias = std::uint64_t{1} << 48;

struct alignas(64) Region {
    std::atomic<std::uint64_t> alive{kInUseBias};
    // Cut only to kFirstRegionEnd and in small pages: unmapped once empty rather than kept for reuse.
    bool isFirst = false;
};

constexpr std::size_t kFirstBlock = sizeof(Region);
constexpr std::size_t kPageSize = 4096;
// A thread's first region is made ready this much at a time to begin with, then twice as much each time,
// and the thread cuts from it only up to kFirstRegionEnd.
constexpr std::size_t kFirstStep = 64 * 1024;
constexpr std::size_t kFirstRegionEnd = 256 * 1024;

// How a region that is mapped anew is made ready for its blocks.
enum class Population {
    // At once, in huge pages where the kernel has them.
    Whole,
    // A step at a time as its thread fills it, by the thread itself, in small pages: a thread's first.
    AsUsed,
};

Region* RegionOf(void* block) {
    return reinterpret_cast<Region*>(reinterpret_cast<std::uintptr_t>(block) & ~(kRegionSize - 1));
}

// Emptied regions wait here for the next thread that needs one: mapping anew costs a page fault for
// every page, and a store that slides through memory empties a region as often as it fills one.
class CRegionReserve {
public:
    // `populated` is where the pages that are ready end, `end` where the thread stops cutting blocks.
    Region* Take(Population population, std::size_t& populated, std::size_t& end) {
        {
            const std::lock_guard lock(mutex_);
            if (count_ != 0) {
                populated = end = kRegionSize;
                return new (regions_[--count_]) Region;
            }
        }
        auto* region = new (MapRegion(population)) Region;
        region->isFirst = population == Population::AsUsed;
        populated = region->isFirst ? 0 : kRegionSize;
        end = region->isFirst ? kFirstRegionEnd : kRegionSize;
        return region;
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
    static void* MapRegion(Population population) {
        // Twice the size holds an aligned region wherever it lands; the rest is given back. The pages
        // are touched on the thread that makes blocks here, many at a time, and not one by one on the
        // worker.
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
        if (population == Population::Whole) {
            // One huge page where the kernel has one to give costs one fault instead of 512.
            ::madvise(region, kRegionSize, MADV_HUGEPAGE);
            ::madvise(region, kRegionSize, MADV_POPULATE_WRITE);
        }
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
        // A first region in the reserve would give a thread that fills regions small pages.
        if (region->isFirst) {
            ::munmap(region, kRegionSize);
        } else {
            reserve.Give(region);
        }
    }
}

// The region that a thread cuts from. Its blocks outlive the thread.
class CThreadRegion {
public:
    ~CThreadRegion() { Retire(); }

    void* Allocate(std::size_t size) {
        if (region_ == nullptr || next_ + size > end_) {
            Retire();
            // Most threads make few blocks, and zeroing a huge page for each of them would be most of
            // what the load of a small capture costs; a thread that goes on past its first blocks goes
            // on in huge pages, which a large capture needs.
            region_ = reserve.Take(std::exchange(isFirst_, false) ? Population::AsUsed : Population::Whole,
                                   populated_, end_);
            next_ = kFirstBlock;
        }
        if (next_ + size > populated_) {
            Populate(next_ + size);
        }
        void* block = reinterpret_cast<std::byte*>(region_) + next_;
        next_ += size;
        ++allocated_;
        return block;
    }

private:
    // The blocks still alive keep the region; the thread lets go of its bias.
    void Retire() {
        if (region_ != nullptr) {
            Release(std::exchange(region_, nullptr), kInUseBias - std::exchange(allocated_, 0));
        }
    }

    // Makes the pages ready up to `end` at least, in one step rather than a fault for each page.
    void Populate(std::size_t end) {
        const std::size_t step = std::max(kFirstStep, populated_);
        const std::size_t ready =
            std::min(end_, (std::max(end, populated_ + step) + kPageSize - 1) / kPageSize * kPageSize);
        ::madvise(reinterpret_cast<std::byte*>(region_) + populated_, ready - populated_,
                  MADV_POPULATE_WRITE);
        populated_ = ready;
    }

    Region* region_ = nullptr;
    std::size_t next_ = 0;
    std::size_t populated_ = 0;
    std::size_t end_ = 0;
    std::uint64_t allocated_ = 0;
    bool isFirst_ = true;
};

thread_local CThreadRegion threadRegion;

bool IsPooled(std::size_t size) {
    return size != 0 && size <= kLargestBlock;
}

}  // namespace

void* AllocateFrameMemory(std::size_t size) {
    if (!IsPooled(size)) {
        return ::operator new(size);
    }
    return threadRegion.Allocate((size + kGranule - 1) / kGranule * kGranule);
}

void FreeFrameMemory(void* block, std::size_t size) noexcept {
    if (IsPooled(size)) {
        Release(RegionOf(block), 1);
    } else {
        ::operator delete(block);
    }
}

}  // namespace tamsor
