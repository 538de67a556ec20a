// The store of decoded frames: the newest in memory, older ones spilled to disk or dropped. Any thread
// may use it; what it hands out is a reference taken under its lock, or a frame lent under a pin. A
// frame is read back from disk after the lock is let go, so that frames go on being added meanwhile.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <vector>

#include "engine/base/background_release.h"
#include "engine/base/frame_heap.h"
#include "engine/base/paged_array.h"

namespace tamsor {

// Frames are numbered from 0 as they are stored and keep their number while they are kept. An index,
// by contrast, counts from the oldest frame still kept.
using FrameNumber = std::uint32_t;
inline constexpr FrameNumber kNoFrame = 0xFFFFFFFF;

struct FrameRange {
    FrameNumber first = 0;
    FrameNumber end = 0;  // one past the last

    std::uint32_t Size() const { return end - first; }
    bool Empty() const { return end == first; }
    bool Contains(FrameNumber number) const { return number - first < Size(); }
    friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

struct StoreLimits {
    std::uint32_t total = 0;
    std::uint32_t inMemory = 0;
    std::uint32_t framesPerBlock = CPagedArray::kDefaultElementsPerPage;

    friend bool operator==(const StoreLimits&, const StoreLimits&) = default;
};

// The ring's blocks of slots come from the frame heap, in the large pages beside the frames: the slots
// of a stream's packets lie far apart in the ring, and in blocks of their own across small pages each
// would be a miss of the processor's address cache as well.
template <class T>
struct FrameHeapAllocator {
    using value_type = T;

    FrameHeapAllocator() = default;
    template <class U>
    FrameHeapAllocator(const FrameHeapAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(AllocateFrameMemory(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { FreeFrameMemory(block, count * sizeof(T)); }
    friend bool operator==(const FrameHeapAllocator&, const FrameHeapAllocator&) = default;
};

// All of the store that does not depend on the type of its elements.
class CFrameStoreBase {
public:
    // Empties the store. It spills when fewer than the total are kept in memory.
    void Configure(std::uint32_t total, std::uint32_t inMemory, std::uint32_t framesPerBlock);
    StoreLimits GetLimits() const;

    // Numbering restarts at 0; the limits stay.
    void Clear();
    // The same at once for every reader, but the frames and page files are let go on a worker, for a
    // store of a million frames takes a good part of a second to free.
    void ClearInBackground();
    // Returns when what ClearInBackground gave up is gone.
    void WaitUntilReleased();
    // For a process that is about to end: empties the store without destroying the frames in memory,
    // whose memory the end of the process gives back whole. Page files are deleted as by Clear.
    void ClearForExit();

    FrameRange GetKeptRange() const;
    std::uint32_t GetCount() const { return GetKeptRange().Size(); }

    // The frames held in memory, and the store's generation: a new one whenever numbering restarts or a
    // frame is taken away, never the same for two stores. A frame that was fetched under one generation
    // is the same frame while that generation lasts and its number lies in memory, so a reader that kept
    // what it read of it may use that rather than fetch the frame again.
    struct ResidentFrames {
        std::uint64_t generation = 0;
        FrameRange range;
    };
    ResidentFrames GetResidentFrames() const;
    // The frames stored since `mark`, as far as they are kept, and moves the mark behind them. A mark
    // beyond the newest frame (the store was cleared) gives nothing and stays.
    FrameRange GetNewFrameRange(FrameNumber& mark) const;

    // Empty until the first page is written.
    std::filesystem::path GetCacheFolder() const;
    // Whether frames that did not fit in memory were lost because the cache could not take them.
    bool HasLostFrames() const;

    // A reader that goes through many frames borrows them under a pin instead of taking a reference to
    // each, which would write to every frame, on a line that the thread that built it holds. While a
    // pin is held, a frame that leaves memory (dropped, spilled or cleared) is held back, and freed once
    // every pin taken before it left is let go; a frame read back from disk is held by the pin itself.
    // So what a pin lent stays valid until it is let go or taken again, and a reader that keeps a frame
    // longer takes its own reference. Each lending takes the pin anew, so a long walk that renews it
    // batch by batch holds back only the frames that left during one batch. One thread uses a pin.
    class CPin {
    public:
        CPin() = default;
        CPin(CPin&& other) noexcept;
        CPin& operator=(CPin&& other) noexcept;
        ~CPin() { Release(); }

        void Release();
        bool IsHeld() const { return store_ != nullptr; }

    private:
        friend class CFrameStoreBase;

        const CFrameStoreBase* store_ = nullptr;
        std::uint64_t since_ = 0;  // the store's count of frames that had left memory when it was taken
        std::vector<CPagedArray::Element> read_;
    };
    // How many frames are held back for the pins, for tests.
    std::size_t GetHeldBackCount() const;

protected:
    using Element = CPagedArray::Element;
    using Ring = std::deque<Element, FrameHeapAllocator<Element>>;

    explicit CFrameStoreBase(CPagedArray::RecordReader reader) : reader_(reader), spilled_(reader) {}
    ~CFrameStoreBase() = default;

    std::uint32_t AddElement(Element element);
    // Under one lock; returns the index of the last. Leaves the elements empty.
    std::uint32_t AddElements(std::span<Element> elements);
    Element GetElement(FrameNumber number) const;
    // Appends the elements of the kept frames of the range, in order and each made an Out by `convert`,
    // those in memory under one lock, and returns the number of the first; the frames that are no longer
    // kept are those at the front.
    template <class Out, class Convert>
    FrameNumber AppendElements(FrameRange range, std::vector<Out>& out, Convert convert) const;
    // The same for the frames of the numbers, in any order, each made an Out by `convert`: those in memory
    // under one lock, an empty Out for a frame that is not kept. The first `readBytes` of each frame are
    // asked into the processor's cache with its reference.
    // With a pin, the elements are lent under it (it is taken anew, and what it lent before is let go):
    // `convert` is given each one by reference and must take no reference of its own.
    template <class Out, class Convert>
    void AppendElementsAt(std::span<const FrameNumber> numbers, std::vector<Out>& out, Convert convert,
                          std::size_t readBytes, CPin* pin = nullptr) const;
    Element GetElementAt(std::uint32_t index) const;
    Element TakeElementAt(std::uint32_t index);
    void MoveContentsTo(CFrameStoreBase& other);

private:
    static std::uint64_t NewGeneration();

    FrameRange KeptRange() const;
    // Reads a spilled element under the lock.
    Element ElementAt(std::uint32_t index) const;
    // Leaves a spilled element that must be read from disk to `read`, for after the lock.
    Element FindElement(std::uint32_t index, CPagedArray::CSpilledRead& read) const;
    // An element leaves memory; a pin may hold it back. Under the lock.
    void Evict(Element element);
    // Takes the pin anew under the lock, which lets go of what it held back before.
    void RenewPinLocked(CPin& pin, std::vector<Element>& freed) const;
    void ReleasePinLocked(CPin& pin, std::vector<Element>& freed) const;

    CPagedArray::RecordReader reader_;
    mutable std::mutex mutex_;
    StoreLimits limits_;
    Ring ring_;
    mutable CPagedArray spilled_;
    std::uint32_t dropped_ = 0;
    bool lossReported_ = false;
    std::uint64_t generation_ = NewGeneration();
    // Every element that has left memory counts, across clears; a pin is the count when it was taken, and
    // an element held back for the pins carries the count before it left. Mutable because a reader that
    // only reads takes pins.
    std::uint64_t evicted_ = 0;
    mutable std::vector<std::uint64_t> pins_;
    mutable std::deque<std::pair<std::uint64_t, Element>> heldBack_;
    // Only the thread that clears the store touches it. Last, so that its destructor waits while the
    // rest is still whole.
    CBackgroundRelease release_;
};

template <class Out, class Convert>
FrameNumber CFrameStoreBase::AppendElements(FrameRange range, std::vector<Out>& out, Convert convert) const {
    // Taking a reference writes to the frame, which another thread wrote long ago: the frames a little
    // further on are asked into the processor's cache meanwhile, so that the lock is held the shorter.
    constexpr std::ptrdiff_t kLookAhead = 24;
    const std::size_t base = out.size();
    FrameNumber first = range.first;
    FrameNumber spilledEnd = range.first;
    {
        const std::lock_guard lock(mutex_);
        const FrameRange kept = KeptRange();
        first = std::max(range.first, kept.first);
        const FrameNumber end = std::min(range.end, kept.end);
        if (first >= end) {
            return end;
        }
        const std::uint32_t spilledCount = spilled_.GetCount();
        spilledEnd = std::clamp(kept.first + spilledCount, first, end);
        // Those on disk are read once the lock is let go, and keep their places meanwhile.
        out.resize(base + (spilledEnd - first));
        // When the range ends on disk, spilledEnd lies before the first frame in memory.
        const auto from = ring_.begin() + (spilledEnd == end ? 0 : spilledEnd - kept.first - spilledCount);
        const auto to = from + (end - spilledEnd);
        for (auto at = from; at != to; ++at) {
            if (to - at > kLookAhead && at[kLookAhead]) {
                __builtin_prefetch(at[kLookAhead].Get(), 1);
            }
            out.push_back(convert(*at));
        }
    }
    for (FrameNumber number = first; number != spilledEnd; ++number) {
        out[base + (number - first)] = convert(GetElement(number));
    }
    return first;
}

template <class Out, class Convert>
void CFrameStoreBase::AppendElementsAt(std::span<const FrameNumber> numbers, std::vector<Out>& out,
                                       Convert convert, std::size_t readBytes, CPin* pin) const {
    // The frames of a stream lie far apart in the ring, so each slot and each frame is a miss of the
    // processor's cache: the slots are found and asked for first, a batch at a time, then each frame is
    // asked for ahead of its reference being taken (or of its being read, when it is lent), so that the
    // misses overlap rather than follow one another.
    constexpr std::size_t kBatch = 64;
    constexpr std::size_t kFrameLookAhead = 16;
    constexpr std::size_t kLineBytes = 64;
    const std::size_t base = out.size();
    std::size_t spilledFound = 0;
    std::array<const Element*, kBatch> places{};
    // What the pin let go of, and what is freed on that account, go once the lock is let go.
    std::vector<Element> freed;
    std::vector<Element> oldRead;
    if (pin && pin->store_ && pin->store_ != this) {
        pin->Release();
    }
    {
        const std::lock_guard lock(mutex_);
        if (pin) {
            RenewPinLocked(*pin, freed);
            oldRead = std::exchange(pin->read_, {});
        }
        const FrameRange kept = KeptRange();
        const std::uint32_t spilledCount = spilled_.GetCount();
        // The ring counts its elements across its blocks each time it is asked.
        const std::size_t inMemory = ring_.size();
        const auto slot = [&](FrameNumber number) -> const Element* {
            // A number below the first one kept wraps to an index far past the end.
            const std::uint32_t index = number - kept.first - spilledCount;
            return number - kept.first >= spilledCount && index < inMemory ? &ring_[index] : nullptr;
        };
        for (std::size_t first = 0; first < numbers.size(); first += kBatch) {
            const std::size_t count = std::min(kBatch, numbers.size() - first);
            for (std::size_t at = 0; at < count; ++at) {
                places[at] = slot(numbers[first + at]);
                // Asking for a null line is harmless, and cheaper than the test.
                __builtin_prefetch(places[at]);
            }
            const auto ask = [&](std::size_t at) {
                if (const Element* element = places[at]; element && *element) {
                    const auto* bytes = reinterpret_cast<const char*>(element->Get());
                    // A reference is written at the start; a lent frame is only read.
                    if (pin) {
                        __builtin_prefetch(bytes);
                    } else {
                        __builtin_prefetch(bytes, 1);
                    }
                    for (std::size_t offset = kLineBytes; offset < readBytes; offset += kLineBytes) {
                        __builtin_prefetch(bytes + offset);
                    }
                }
            };
            for (std::size_t at = 0; at < std::min(kFrameLookAhead, count); ++at) {
                ask(at);
            }
            for (std::size_t at = 0; at < count; ++at) {
                if (at + kFrameLookAhead < count) {
                    ask(at + kFrameLookAhead);
                }
                const Element* element = places[at];
                if (!element) {
                    spilledFound += numbers[first + at] - kept.first < spilledCount ? 1 : 0;
                }
                out.push_back(element ? convert(*element) : Out{});
            }
        }
    }
    // Those on disk are read once the lock is let go, and keep their places meanwhile.
    for (std::size_t at = 0; spilledFound != 0 && at < numbers.size(); ++at) {
        if (!out[base + at]) {
            if (Element element = GetElement(numbers[at])) {
                if (pin) {
                    pin->read_.push_back(std::move(element));
                    out[base + at] = convert(pin->read_.back());
                } else {
                    out[base + at] = convert(std::move(element));
                }
                --spilledFound;
            }
        }
    }
}

// T is a CCachedObject with `static Handle<T> Load(CSerialFile&)`, which reads one record back.
template <class T>
class CFrameStore final : public CFrameStoreBase {
public:
    CFrameStore() : CFrameStoreBase([](CSerialFile& file) -> Element { return T::Load(file); }) {}

    // Returns the new frame's index.
    std::uint32_t Add(Handle<const T> frame) { return AddElement(std::move(frame)); }
    // Several in order, under one lock; returns the last one's index. Leaves the handles empty.
    std::uint32_t Add(std::span<Handle<const T>> frames) {
        std::vector<Element> elements(std::make_move_iterator(frames.begin()),
                                      std::make_move_iterator(frames.end()));
        return AddElements(elements);
    }

    // Both are empty for a frame that is not kept.
    Handle<const T> GetFrame(FrameNumber number) const { return Typed(GetElement(number)); }
    Handle<const T> GetAt(std::uint32_t index) const { return Typed(GetElementAt(index)); }
    // The kept frames of the range in order, for a reader that goes through many in a row; returns the
    // number of the first of them.
    FrameNumber GetFrames(FrameRange range, std::vector<Handle<const T>>& frames) const {
        frames.clear();
        frames.reserve(range.Size());
        return AppendElements(range, frames, [](Element element) { return Typed(std::move(element)); });
    }

    // The frames of the numbers, in their order, under one lock; an empty handle for one not kept.
    // The first `readBytes` of each frame are asked into the processor's cache, for a reader that goes on
    // to read them.
    void GetFramesAt(std::span<const FrameNumber> numbers, std::vector<Handle<const T>>& frames,
                     std::size_t readBytes = 0) const {
        frames.clear();
        frames.reserve(numbers.size());
        AppendFramesAt(numbers, frames, readBytes);
    }
    // The same, after the frames that `frames` holds already.
    void AppendFramesAt(std::span<const FrameNumber> numbers, std::vector<Handle<const T>>& frames,
                        std::size_t readBytes = 0) const {
        AppendElementsAt(
            numbers, frames, [](Element element) { return Typed(std::move(element)); }, readBytes);
    }

    // The same, lent under the pin, which is taken anew: what it lent before is no longer the reader's.
    // Null for a frame not kept.
    void LendFramesAt(std::span<const FrameNumber> numbers, std::vector<const T*>& frames, CPin& pin,
                      std::size_t readBytes = 0) const {
        AppendElementsAt(
            numbers, frames, [](const Element& element) { return static_cast<const T*>(element.Get()); },
            readBytes, &pin);
    }

    // Steps back, then fetches. Stepping back from frame 0 leaves the cursor at kNoFrame.
    Handle<const T> GetPreviousFrame(FrameNumber& cursor) const {
        return cursor == kNoFrame ? nullptr : GetFrame(--cursor);
    }
    // Fetches, then steps on. Without such a frame the cursor becomes kNoFrame.
    Handle<const T> GetNextFrame(FrameNumber& cursor) const {
        Handle<const T> frame = GetFrame(cursor);
        cursor = frame ? cursor + 1 : kNoFrame;
        return frame;
    }

    // For a store that is being given up: fetches the frame and frees the memory that it took here.
    Handle<const T> TakeAt(std::uint32_t index) { return Typed(TakeElementAt(index)); }

    // The other store takes the frames and the limits; this one is left empty, with its limits.
    void MoveFramesTo(CFrameStore& other) { MoveContentsTo(other); }

private:
    static Handle<const T> Typed(Element element) { return StaticHandleCast<const T>(std::move(element)); }
};

}  // namespace tamsor
