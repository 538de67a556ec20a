#include "engine/base/frame_heap.h"

#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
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
// The smallest page that the system maps: each is touched once to be there before it is used.
constexpr std::size_t kPageSize = 4096;
// The address sanitizer can only watch blocks of the general heap.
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
                ++out_;
                return new (regions_[--count_]) Region;
            }
        }
        Region* region = new (MapRegion()) Region;
        const std::lock_guard lock(mutex_);
        ++out_;
        return region;
    }

    void Give(Region* region) {
        {
            const std::lock_guard lock(mutex_);
            --out_;
            if (count_ < regions_.size()) {
                regions_[count_++] = region;
                return;
            }
        }
        ::munmap(region, kRegionSize);
    }

    // Emptied regions waiting to be taken again.
    std::size_t CountKept() {
        const std::lock_guard lock(mutex_);
        return count_;
    }

    // Regions taken and not given back: in use, or made ready to be.
    std::size_t CountOut() {
        const std::lock_guard lock(mutex_);
        return out_;
    }

private:
    // Address room is taken from the system many regions at a time, and populated one region at a
    // time by whichever thread needs it. Mapping, trimming and marking a region for huge pages each
    // change the process's map, which waits for every thread in the middle of populating a region and
    // holds up every other that would start to: once for each region, that would leave the threads
    // that populate at the same time populating one after another.
    void* MapRegion() {
        std::byte* region = nullptr;
        {
            const std::lock_guard lock(arenaMutex_);
            if (arenaNext_ == arenaEnd_) {
                MapArena();
            }
            region = arenaNext_;
            arenaNext_ += kRegionSize;
        }
        // The pages are touched at once, on the thread that makes blocks here, and not one by one on
        // the worker. They are touched by writing rather than populated by the system on request: a
        // request holds the process's map while its pages are zeroed, which in a spell of slow memory
        // takes milliseconds, and the general heap of every other thread waits for the map whenever it
        // grows. A fault holds only the mapping that it falls in.
        for (std::size_t offset = 0; offset < kRegionSize; offset += kPageSize) {
            std::atomic_ref(*reinterpret_cast<char*>(region + offset)).store(0, std::memory_order_relaxed);
        }
        return region;
    }

    // Under the arena's lock. Where the system cannot give the room of many regions, it may still give
    // that of one.
    void MapArena() {
        for (std::size_t regions = kArenaRegions;; regions = 1) {
            // One region more holds an aligned run wherever it lands; the rest is given back.
            const std::size_t size = (regions + 1) * kRegionSize;
            void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED) {
                if (regions == 1) {
                    throw std::bad_alloc();
                }
                continue;
            }
            auto* start = static_cast<std::byte*>(mapped);
            auto* first = reinterpret_cast<std::byte*>(RegionOf(start + kRegionSize));
            const auto lead = static_cast<std::size_t>(first - start);
            if (lead != 0) {
                ::munmap(start, lead);
            }
            if (lead < kRegionSize) {
                ::munmap(first + regions * kRegionSize, kRegionSize - lead);
            }
            // One huge page where the kernel has one to give costs one fault instead of 512.
            ::madvise(first, regions * kRegionSize, MADV_HUGEPAGE);
            arenaNext_ = first;
            arenaEnd_ = first + regions * kRegionSize;
            return;
        }
    }

    static constexpr std::size_t kArenaRegions = 64;
    static constexpr std::size_t kReserve = 8;

    std::mutex mutex_;
    std::array<Region*, kReserve> regions_{};
    std::size_t count_ = 0;
    std::size_t out_ = 0;
    // Mapped and not yet handed out as regions.
    std::mutex arenaMutex_;
    std::byte* arenaNext_ = nullptr;
    std::byte* arenaEnd_ = nullptr;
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
// time is made ahead while that keeps up: each made ahead may stay populated and unused at the end.
// When the system is slow to give fresh memory, a region can take several milliseconds, and no one
// thread keeps up however early it starts; several threads populating at once do. So each time a thread
// finds itself waiting, twice as many are made at a time from then on, each on a thread of its own, and
// a thread that would wait makes one itself while fewer than that are in the making, unless it leaves
// that to the others: it takes the first one done rather than start the slowest. How many may be
// made ahead is bounded by what is still to come: without a word of it two, and with an estimate of it
// (a file whose size is known) no more than the estimate, so that what is populated is used.
//
// Memory that the system has lately given back to the machine's host, as a virtual machine with a
// balloon does a few seconds after it is freed, is several times slower to touch the first time, and
// the threads that decode a file would populate most of a load's regions in line at that speed. So
// while a file loads, two threads of the heap's own keep regions ready ahead of all the others: as
// many as the rest of the file is expected to take, but no more than an eighth of the regions in use
// (at most 64), and counting those emptied and waiting to be taken again. A store that keeps only some
// of its frames in memory soon empties regions as fast as it fills them, and then the helpers make
// none; the eighth bounds what they make ahead before it does. Two were measured to be faster than
// one, four or six.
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
                    region_ = std::exchange(ready_[--readyCount_], nullptr);
                    nextChunk_ = 0;
                } else if (preparing_ != 0 && (leavesPreparation || preparing_ >= MostAhead())) {
                    ahead_ = std::min(ahead_ * 2, kMostAhead);
                    const std::uint32_t seen = prepared_.load(std::memory_order_relaxed);
                    lock.unlock();
                    prepared_.wait(seen, std::memory_order_acquire);
                    lock.lock();
                } else {
                    if (preparing_ != 0) {
                        ahead_ = std::min(ahead_ * 2, kMostAhead);
                    }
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
            ++chunksTaken_;
            prepare = !leavesPreparation && readyCount_ + preparing_ < MostAhead() &&
                      nextChunk_ >= kChunksPerRegion / 2;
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

    // From the share of the input taken so far and the chunks that it took, how many regions the rest
    // will take. The start of the input marks where its chunks begin; its end lifts the bound.
    void Expect(std::uint64_t consumed, std::uint64_t total) noexcept {
        const std::lock_guard lock(mutex_);
        if (total == 0 || consumed >= total) {
            expected_ = kUnknown;
            ahead_ = 1;
            helpersReady_ = 0;
            return;
        }
        if (consumed == 0) {
            inputStart_ = chunksTaken_;
            expected_ = kUnknown;
            helpersReady_ = 0;
            return;
        }
        const double rest = static_cast<double>(chunksTaken_ - inputStart_) *
                            static_cast<double>(total - consumed) / static_cast<double>(consumed);
        const double left =
            rest - static_cast<double>(region_ == nullptr ? 0 : kChunksPerRegion - nextChunk_);
        const double regions = left <= 0 ? 0 : std::ceil(left / kChunksPerRegion);
        expected_ = static_cast<std::size_t>(std::min(regions, double{kMostAhead}));
        const std::size_t share = std::clamp<std::size_t>(reserve.CountOut() / 8, 1, kMostReady);
        helpersReady_ = static_cast<std::size_t>(std::min(regions, static_cast<double>(share)));
        // As the helpers themselves count, so that a store that empties regions as fast as it fills
        // them does not wake them for nothing every time.
        if (helpersReady_ > readyCount_ + preparing_ + reserve.CountKept()) {
            StartHelpers();
            helpersWake_.fetch_add(1, std::memory_order_release);
            helpersWake_.notify_all();
        }
    }

private:
    static constexpr std::size_t kMostAhead = 8;
    static constexpr std::size_t kMostReady = 64;
    static constexpr int kHelpers = 2;
    static constexpr std::size_t kMostAheadUnknown = 2;
    static constexpr std::size_t kUnknown = ~std::size_t{0};

    // Under the lock. Never below one, so that a thread that needs a region can always make it.
    std::size_t MostAhead() const {
        const std::size_t bound = expected_ == kUnknown ? kMostAheadUnknown : expected_;
        return std::max<std::size_t>(1, std::min(ahead_, bound));
    }

    // Under the lock. The helpers are started by the first file load and stay, waiting, for the next;
    // where no thread can be started, the others make their regions as before.
    void StartHelpers() {
        while (helpersStarted_ < kHelpers) {
            ++helpersStarted_;
            try {
                std::thread helper([this] { Help(); });
                ::pthread_setname_np(helper.native_handle(), "frame heap");
                helper.detach();
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    [[noreturn]] void Help() noexcept {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (readyCount_ + preparing_ + reserve.CountKept() < helpersReady_) {
                ++preparing_;
                lock.unlock();
                const bool made = Prepare();
                lock.lock();
                // Without memory, the threads that need a region find out themselves.
                if (!made) {
                    helpersReady_ = 0;
                }
                continue;
            }
            const std::uint32_t seen = helpersWake_.load(std::memory_order_relaxed);
            lock.unlock();
            helpersWake_.wait(seen, std::memory_order_acquire);
            lock.lock();
        }
    }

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
    // Chunks taken since the process began, and when the input that is expected began.
    std::uint64_t chunksTaken_ = 0;
    std::uint64_t inputStart_ = 0;
    // Made ahead, in any order. Each thread that makes one has a place for it: no more make one at a
    // time than regions may be ahead.
    std::array<Region*, kMostReady> ready_{};
    std::size_t readyCount_ = 0;
    // The threads making a region now, how many regions are to be ready or in the making, and how many
    // the input still to come is expected to take.
    std::size_t preparing_ = 0;
    std::size_t ahead_ = 1;
    std::size_t expected_ = kUnknown;
    // How many regions the helpers keep ready, how many of them have been started, and a count that
    // wakes them when there is more to make.
    std::size_t helpersReady_ = 0;
    int helpersStarted_ = 0;
    std::atomic<std::uint32_t> helpersWake_ = 0;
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

void ExpectFrameHeapInput(std::uint64_t consumed, std::uint64_t total) noexcept {
    chunks.Expect(consumed, total);
}

void FreeFrameMemory(void* block, std::size_t size) noexcept {
    if (IsPooled(size)) {
        Release(RegionOf(block), 1);
    } else {
        ::operator delete(block);
    }
}

}  // namespace tamsor
