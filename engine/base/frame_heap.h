// The heap of frames and layers. A capture is millions of small blocks, and on the general heap most of
// a load goes into page faults; this one takes its memory in huge pages. Any thread.
#pragma once

#include <cstddef>

namespace tamsor {

// Blocks are aligned for pointers and 64-bit numbers, and are freed with the size that they were given.
void* AllocateFrameMemory(std::size_t size);
void FreeFrameMemory(void* block, std::size_t size) noexcept;

// Puts the objects of a class, which needs a virtual destructor if it is derived from, on that heap.
struct FrameHeapObject {
    static void* operator new(std::size_t size) { return AllocateFrameMemory(size); }
    static void operator delete(void* block, std::size_t size) noexcept { FreeFrameMemory(block, size); }
};

}  // namespace tamsor
