#pragma once

#include <cstddef>
#include <cstdint>

namespace tamsor {

// Asks every cache line of an object into the processor's cache. Objects need not start on a line of their
// own, so the lines are counted from the one that holds the first byte to the one that holds the last.
inline void PrefetchLines(const void* object, std::size_t size) {
    constexpr std::uintptr_t kLineBytes = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(object);
    for (std::uintptr_t line = start & ~(kLineBytes - 1); line < start + size; line += kLineBytes) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
}

// Asks for the line of a byte that this thread is about to write, such as a count of references: a line
// that another core wrote is fetched once, ready to be written, rather than once to be read and again
// to be owned.
inline void PrefetchForWrite(const void* byte) {
#if defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(byte)));
#else
    __builtin_prefetch(byte, 1);
#endif
}

}  // namespace tamsor
