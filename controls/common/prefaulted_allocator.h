// An allocator for the large blocks of containers that grow by hundreds of thousands of entries while a
// load runs: each block's pages are made present in one step when it is handed out, instead of by one page
// fault for every page as the entries reach it. What the block holds is left as it is. Any thread.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tamsor {

template <class T>
class CPrefaultedAllocator {
public:
    using value_type = T;

    CPrefaultedAllocator() = default;
    template <class U>
    CPrefaultedAllocator(const CPrefaultedAllocator<U>&) {}

    T* allocate(std::size_t count) {
        T* block = std::allocator<T>().allocate(count);
        Prefault(block, count * sizeof(T));
        return block;
    }
    void deallocate(T* block, std::size_t count) { std::allocator<T>().deallocate(block, count); }

    template <class U>
    bool operator==(const CPrefaultedAllocator<U>&) const {
        return true;
    }

private:
    // Smaller blocks share their pages with other allocations, and gain little.
    static constexpr std::size_t kLeastBytes = 32 * 1024;
    static constexpr std::uintptr_t kPageBytes = 4096;

    static void Prefault(void* block, std::size_t bytes) {
        if (bytes < kLeastBytes) {
            return;
        }
        // Only the pages wholly inside the block; a kernel that cannot do it leaves the faults to come.
        const auto first = (reinterpret_cast<std::uintptr_t>(block) + kPageBytes - 1) & ~(kPageBytes - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kPageBytes - 1);
        if (end > first) {
            madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
        }
    }
};

}  // namespace tamsor
