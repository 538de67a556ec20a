// The heap of frames and layers. A capture is millions of small blocks that live about as long as each
// other; here each thread cuts its blocks one after another out of a chunk of its own, without a lock,
// and a region of chunks goes back whole once its last block is freed. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamsor {

// Blocks are aligned for pointers and 64-bit numbers, and are freed with the size that they were given.
// Freeing a block costs one atomic step; its room comes back with the rest of its region.
void* AllocateFrameMemory(std::size_t size);
void FreeFrameMemory(void* block, std::size_t size) noexcept;
// From now on the calling thread leaves making the heap's next region ready to the other threads that
// take room here, and makes one itself only when it finds none left: the thread that reads a capture is
// the one that all the others wait for, and the decode threads have time to spare.
void LeaveFrameHeapPreparationToOthers() noexcept;
// A reader whose input has a known size says how far it has got, from 0 at its start to the total at
// its end (or 0 for the total when it ends early): more regions can then be made ahead at a time, on
// several threads, without making more than the rest of the input will use.
void ExpectFrameHeapInput(std::uint64_t consumed, std::uint64_t total) noexcept;

// Puts the objects of a class, which needs a virtual destructor if it is derived from, on that heap.
struct FrameHeapObject {
    static void* operator new(std::size_t size) { return AllocateFrameMemory(size); }
    static void operator delete(void* block, std::size_t size) noexcept { FreeFrameMemory(block, size); }
};

}  // namespace tamsor
