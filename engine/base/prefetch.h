#pragma once

#include <cstddef>
#include <cstdint>

namespace tamsor {

// Asks every cache line of an object into the processor's cache. Objects need not start on a line of their
// own: bytes a line apart from the first one, and the last byte, fall on every line that the object
// touches. For a size known where it is inlined, that is a few instructions without a loop.
inline void PrefetchLines(const void* object, std::size_t size) {
    constexpr std::size_t kLineBytes = 64;
    const auto* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += kLineBytes) {
        __builtin_prefetch(bytes + offset);
    }
    if (size != 0) {
        __builtin_prefetch(bytes + size - 1);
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
