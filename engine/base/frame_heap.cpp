#include "engine/base/frame_heap.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

// Memory comes in regions of 2 MiB. A region is cut into slabs, and a slab into blocks of one
// size. Both are aligned to their size and begin with their header, so a block leads to either. An empty
// slab is free for any size again, and an empty region goes back to the system.

namespace tamsor {
namespace {

constexpr std::size_t kRegionSize = 2 * 1024 * 1024;
constexpr std::size_t kSlabSize = 32 * 1024;
constexpr std::size_t kSlabsPerRegion = kRegionSize / kSlabSize;
constexpr std::size_t kGranule = 8;
// The sanitizers can only watch blocks of the general heap.
#ifdef TAMSOR_SANITIZED
constexpr std::size_t kLargestBlock = 0;
#else
constexpr std::size_t kLargestBlock = 1536;
#endif

struct FreeBlock {
    FreeBlock* next;
};

struct Slab {
    Slab* previous = nullptr;
    Slab* next = nullptr;
    FreeBlock* freeBlocks = nullptr;
    std::uint32_t untouchedOffset = sizeof(Slab);
    std::uint32_t blocksInUse = 0;
    std::size_t slabsInUse = 0;  // of the region, kept in its first slab

    bool IsFull(std::size_t blockSize) const {
        return !freeBlocks && untouchedOffset + blockSize > kSlabSize;
    }
};

Slab* HeaderAt(void* address, std::size_t alignment) {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(address) & ~(alignment - 1));
}

Slab* SlabOfRegion(Slab* region, std::size_t index) {
    return reinterpret_cast<Slab*>(reinterpret_cast<std::byte*>(region) + index * kSlabSize);
}

struct SlabList {
    Slab* first = nullptr;

    void Add(Slab* slab) {
        slab->previous = nullptr;
        slab->next = std::exchange(first, slab);
        if (slab->next) {
            slab->next->previous = slab;
        }
    }
    void Remove(Slab* slab) {
        (slab->previous ? slab->previous->next : first) = slab->next;
        if (slab->next) {
            slab->next->previous = slab->previous;
        }
    }
};

// Held for a few instructions as a rule; putting a thread to sleep would cost far more than waiting.
class CSpinLock {
public:
    void lock() {
        for (int tries = 0;
             locked_.load(std::memory_order_relaxed) || locked_.exchange(true, std::memory_order_acquire);
             ++tries) {
            if (tries > kTriesBeforeYielding) {
                std::this_thread::yield();
            }
        }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    static constexpr int kTriesBeforeYielding = 2000;

    std::atomic<bool> locked_ = false;
};

class CSlabSupply {
public:
    Slab* Take() {
        std::unique_lock lock(lock_);
        if (!free_.first) {
            // Mapping a region takes a while, in which other threads need not wait.
            lock.unlock();
            Slab* region = MapRegion();
            lock.lock();
            for (std::size_t index = kSlabsPerRegion; index-- > 0;) {
                free_.Add(SlabOfRegion(region, index));
            }
            freeCount_ += kSlabsPerRegion;
        }
        Slab* slab = free_.first;
        free_.Remove(slab);
        --freeCount_;
        ++HeaderAt(slab, kRegionSize)->slabsInUse;
        slab->freeBlocks = nullptr;
        slab->untouchedOffset = sizeof(Slab);
        return slab;
    }

    void Give(Slab* slab) {
        const std::lock_guard lock(lock_);
        free_.Add(slab);
        ++freeCount_;
        Slab* region = HeaderAt(slab, kRegionSize);
        // Some stay in reserve, or a store that slides would map and unmap all the time.
        if (--region->slabsInUse == 0 && freeCount_ > kReserve) {
            for (std::size_t index = 0; index < kSlabsPerRegion; ++index) {
                free_.Remove(SlabOfRegion(region, index));
            }
            freeCount_ -= kSlabsPerRegion;
            ::munmap(region, kRegionSize);
        }
    }

private:
    static constexpr std::size_t kReserve = 4 * kSlabsPerRegion;

    static Slab* MapRegion() {
        // Twice the size holds an aligned region wherever it lands; the rest is given back.
        void* mapped =
            ::mmap(nullptr, 2 * kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        auto* start = static_cast<std::byte*>(mapped);
        Slab* region = HeaderAt(start + kRegionSize, kRegionSize);
        const auto lead = static_cast<std::size_t>(reinterpret_cast<std::byte*>(region) - start);
        ::munmap(start, lead);
        if (lead < kRegionSize) {
            ::munmap(start + lead + kRegionSize, kRegionSize - lead);
        }
        // No huge pages: the kernel clears each on the first touch, in one go, and a load of signalling
        // spent more time there than in decoding.
        for (std::size_t index = 0; index < kSlabsPerRegion; ++index) {
            new (SlabOfRegion(region, index)) Slab;
        }
        return region;
    }

    CSpinLock lock_;
    SlabList free_;
    std::size_t freeCount_ = 0;
};

// Nothing here has a destructor, so frames may be freed until the very end of the process.
constinit CSlabSupply supply;

// A cache line each, since the loader and the worker are busy with different sizes at the same time.
class alignas(64) CSizeClass {
public:
    void* Allocate(std::size_t blockSize) {
        const std::lock_guard lock(lock_);
        if (!withRoom_.first) {
            withRoom_.Add(supply.Take());
        }
        Slab* slab = withRoom_.first;
        void* block = slab->freeBlocks;
        if (block) {
            slab->freeBlocks = slab->freeBlocks->next;
        } else {
            block = reinterpret_cast<std::byte*>(slab) + slab->untouchedOffset;
            slab->untouchedOffset += static_cast<std::uint32_t>(blockSize);
        }
        ++slab->blocksInUse;
        if (slab->IsFull(blockSize)) {
            withRoom_.Remove(slab);
        }
        return block;
    }

    void Free(void* block, std::size_t blockSize) {
        Slab* slab = HeaderAt(block, kSlabSize);
        const std::lock_guard lock(lock_);
        if (slab->IsFull(blockSize)) {
            withRoom_.Add(slab);
        }
        slab->freeBlocks = new (block) FreeBlock{slab->freeBlocks};
        if (--slab->blocksInUse == 0) {
            withRoom_.Remove(slab);
            supply.Give(slab);
        }
    }

private:
    CSpinLock lock_;
    SlabList withRoom_;
};

constinit CSizeClass sizeClasses[kLargestBlock / kGranule + 1];

bool IsPooled(std::size_t size) {
    return size != 0 && size <= kLargestBlock;
}

std::size_t GranulesOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule;
}

}  // namespace

void* AllocateFrameMemory(std::size_t size) {
    const std::size_t granules = GranulesOf(size);
    return IsPooled(size) ? sizeClasses[granules].Allocate(granules * kGranule) : ::operator new(size);
}

void FreeFrameMemory(void* block, std::size_t size) noexcept {
    if (IsPooled(size)) {
        sizeClasses[GranulesOf(size)].Free(block, GranulesOf(size) * kGranule);
    } else {
        ::operator delete(block);
    }
}

}  // namespace tamsor
