/*
 * Moves frames through up to three stages: a new one joins the back of ring_, and once that is
 * over its limit the front one goes to spilled_, or is merely counted in dropped_. Frame numbers
 * are never stored but worked out from the sizes of these stages, so a change to them must be
 * complete before mutex_ is let go. The mutex is not recursive: KeptRange, FindElement, Evict and
 * the Locked helpers rely on the caller holding it, while GetKeptRange and Clear take it
 * themselves. evicted_ is the clock by which pins and held back frames are compared.
 */
#include "engine/base/frame_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "engine/base/engine_host.h"

namespace tamsor {
namespace {

// Whole pages only, rounded down: a total of 10000 with 4000 in memory and 1000 per block gives 6
// pages, and with 4096 per block just 1. framesPerBlock must not be 0, which Configure sees to.
void ApplyPaging(CPagedArray& array, const StoreLimits& limits) {
    const std::uint32_t onDisk = limits.total > limits.inMemory ? limits.total - limits.inMemory : 0;
    array.SetPaging(onDisk / limits.framesPerBlock, limits.framesPerBlock);
}

}  // namespace

void CFrameStoreBase::Configure(std::uint32_t total, std::uint32_t inMemory, std::uint32_t framesPerBlock) {
    // Clear locks the mutex itself, so it has to come before the lock here.
    Clear();
    const std::lock_guard lock(mutex_);
    // With a limit of 0 in memory, AddElements would push each frame out of the ring as soon as it
    // was stored; with 1 the newest stays.
    limits_ = {total, std::max(inMemory, 1u),
               framesPerBlock != 0 ? framesPerBlock : CPagedArray::kDefaultElementsPerPage};
    ApplyPaging(spilled_, limits_);
}

StoreLimits CFrameStoreBase::GetLimits() const {
    const std::lock_guard lock(mutex_);
    return limits_;
}

// One counter serves all stores, hence no two share a value. The first is 1, so the 0 of a default
// ResidentFrames matches no store.
std::uint64_t CFrameStoreBase::NewGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void CFrameStoreBase::Clear() {
    const std::lock_guard lock(mutex_);
    generation_ = NewGeneration();
    // Without pins nothing has to be held back, and the clock can advance by the whole ring in one
    // step.
    if (pins_.empty()) {
        evicted_ += ring_.size();
    } else {
        for (Element& element : ring_) {
            Evict(std::move(element));
        }
    }
    ring_.clear();
    spilled_.Clear();
    dropped_ = 0;
    lossReported_ = false;
}

void CFrameStoreBase::ClearInBackground() {
    Ring ring;
    CPagedArray spilled(reader_);
    {
        const std::lock_guard lock(mutex_);
        std::swap(ring, ring_);
        std::swap(spilled, spilled_);
        // The array swapped in is new and knows the reader but not the limits.
        ApplyPaging(spilled_, limits_);
        // What a reader borrowed under a pin stays here; the rest goes on the worker.
        if (!pins_.empty()) {
            for (Element& element : ring) {
                Evict(std::move(element));
            }
            ring.clear();
        } else {
            evicted_ += ring.size();
        }
        generation_ = NewGeneration();
        dropped_ = 0;
        lossReported_ = false;
    }
    // A store cleared before its first frame, as every start of the program does, has nothing that
    // would be worth the releasing thread.
    if (ring.empty() && spilled.GetCount() == 0 && spilled.GetDiscardedCount() == 0) {
        return;
    }
    release_.Release(std::pair(std::move(ring), std::move(spilled)));
}

void CFrameStoreBase::ClearForExit() {
    // Destroying a million frames one by one would take a good part of a second. They stay reachable,
    // so that a leak check does not take them for lost.
    static auto* const abandoned = new std::vector<Ring>;
    {
        const std::lock_guard lock(mutex_);
        // With the ring already empty, Clear below finds no frames to destroy. The vector is
        // reached through a static pointer and so is not destroyed at exit either.
        abandoned->push_back(std::exchange(ring_, {}));
    }
    Clear();
}

void CFrameStoreBase::WaitUntilReleased() {
    release_.Wait();
}

FrameRange CFrameStoreBase::GetKeptRange() const {
    const std::lock_guard lock(mutex_);
    return KeptRange();
}

CFrameStoreBase::ResidentFrames CFrameStoreBase::GetResidentFrames() const {
    const std::lock_guard lock(mutex_);
    const FrameRange kept = KeptRange();
    return {generation_, {kept.first + spilled_.GetCount(), kept.end}};
}

// With a mark of 10 and frames 25 to 39 kept, the result is 25 to 40 and the mark becomes 40;
// frames 10 to 24 are passed over.
FrameRange CFrameStoreBase::GetNewFrameRange(FrameNumber& mark) const {
    const FrameRange kept = GetKeptRange();
    if (mark > kept.end) {
        return {};
    }
    return {std::max(std::exchange(mark, kept.end), kept.first), kept.end};
}

std::filesystem::path CFrameStoreBase::GetCacheFolder() const {
    const std::lock_guard lock(mutex_);
    return spilled_.GetFolder();
}

bool CFrameStoreBase::HasLostFrames() const {
    const std::lock_guard lock(mutex_);
    return lossReported_;
}

std::uint32_t CFrameStoreBase::AddElement(Element element) {
    return AddElements({&element, 1});
}

std::uint32_t CFrameStoreBase::AddElements(std::span<Element> elements) {
    std::unique_lock lock(mutex_);
    bool pageLost = false;
    for (Element& element : elements) {
        ring_.push_back(std::move(element));
        if (ring_.size() > limits_.inMemory) {
            Element& oldest = ring_.front();
            if (limits_.inMemory < limits_.total) {
                // The page holds its own reference until it is written; a pin holds the frame longer.
                pageLost |= !spilled_.Append(pins_.empty() ? Element(std::move(oldest)) : Element(oldest));
            } else {
                ++dropped_;
            }
            // Without pins the frame may have been moved to the page already, and this just
            // advances the clock.
            Evict(std::move(oldest));
            ring_.pop_front();
        }
    }
    // Once the store is full the index stops growing: with 3 frames kept at most and none on disk,
    // the fourth and later ones all get 2.
    const std::uint32_t index = KeptRange().Size() - 1;

    // One message until the store is next cleared. The error and the folder are copied under the
    // lock, which is then let go so that other threads are not held up by the message.
    if (pageLost && !std::exchange(lossReported_, true)) {
        const int error = spilled_.GetWriteError();
        const std::string folder = spilled_.GetFolderLocation().string();
        lock.unlock();
        const bool full = error == ENOSPC || error == EDQUOT;
        std::string text = full ? "Unable to write to the frame cache; the disk may be full."
                                : "Unable to write to the frame cache.";
        text += "\n\nFrames that do not fit in memory are being lost.";
        if (error != 0) {
            text += "\n\n" + (folder.empty() ? std::string() : folder + ": ") +
                    std::generic_category().message(error);
        }
        CEngineHost::Current().ShowMessage(text, MessageSeverity::Error);
    }
    return index;
}

CFrameStoreBase::Element CFrameStoreBase::GetElement(FrameNumber number) const {
    CPagedArray::CSpilledRead read;
    Element element;
    {
        const std::lock_guard lock(mutex_);
        // A number below the first one kept wraps to an index far past the end.
        element = FindElement(number - KeptRange().first, read);
    }
    return read.IsPending() ? read.Read() : element;
}

CFrameStoreBase::Element CFrameStoreBase::GetElementAt(std::uint32_t index) const {
    CPagedArray::CSpilledRead read;
    Element element;
    {
        const std::lock_guard lock(mutex_);
        element = FindElement(index, read);
    }
    return read.IsPending() ? read.Read() : element;
}

// The emptied slot stays in the ring, so the other frames keep their numbers; the new generation
// tells readers that what they remember may no longer be there.
CFrameStoreBase::Element CFrameStoreBase::TakeElementAt(std::uint32_t index) {
    const std::lock_guard lock(mutex_);
    generation_ = NewGeneration();
    // An index on disk wraps: 5 with 100 spilled gives 4294967201, which fails the tests against
    // the ring's size and ends up in ElementAt.
    const std::uint32_t ringIndex = index - spilled_.GetCount();
    if (ringIndex < ring_.size() && !pins_.empty()) {
        Evict(ring_[ringIndex]);
    }
    return ringIndex < ring_.size() ? std::move(ring_[ringIndex]) : ElementAt(index);
}

void CFrameStoreBase::MoveContentsTo(CFrameStoreBase& other) {
    other.Clear();
    // Locks both mutexes without risk of deadlock if two stores are moved in opposite directions
    // at once.
    const std::scoped_lock lock(mutex_, other.mutex_);
    // The other store does not know this one's pins.
    if (!pins_.empty()) {
        for (const Element& element : ring_) {
            Evict(element);
        }
    }
    other.limits_ = limits_;
    std::swap(ring_, other.ring_);
    std::swap(spilled_, other.spilled_);
    std::swap(dropped_, other.dropped_);
    // This store now has the other's paged array, still set to the other's limits. The clocks are
    // not swapped, as each store's pins are counts of its own.
    ApplyPaging(spilled_, limits_);
    generation_ = NewGeneration();
    other.generation_ = NewGeneration();
}

std::size_t CFrameStoreBase::GetHeldBackCount() const {
    const std::lock_guard lock(mutex_);
    return heldBack_.size();
}

// The label is the count before the step: a frame leaving at 5 is labelled 5, so a pin taken at 5
// holds it and one taken at 6 does not.
void CFrameStoreBase::Evict(Element element) {
    if (!pins_.empty()) {
        heldBack_.emplace_back(evicted_, std::move(element));
    }
    ++evicted_;
}

// Elements to be freed are handed to the caller in `freed`, so that their destructors can run
// after the lock is let go. Pins with the same count are interchangeable, so it does not matter
// whose entry the search finds.
void CFrameStoreBase::RenewPinLocked(CPin& pin, std::vector<Element>& freed) const {
    // A pin of another store was let go before the lock was taken.
    if (pin.store_ == this) {
        // Taken again in place, which keeps the list of pins short.
        *std::ranges::find(pins_, pin.since_) = evicted_;
    } else {
        pins_.push_back(evicted_);
        pin.store_ = this;
    }
    pin.since_ = evicted_;
    // An element that left before every pin still held was taken is no longer lent.
    const std::uint64_t oldest = *std::ranges::min_element(pins_);
    // Labels only grow towards the back, so the first one not old enough ends the search.
    while (!heldBack_.empty() && heldBack_.front().first < oldest) {
        freed.push_back(std::move(heldBack_.front().second));
        heldBack_.pop_front();
    }
}

void CFrameStoreBase::ReleasePinLocked(CPin& pin, std::vector<Element>& freed) const {
    pins_.erase(std::ranges::find(pins_, pin.since_));
    pin.store_ = nullptr;
    // Without pins every label lies below evicted_, and the whole queue is freed.
    const std::uint64_t oldest = pins_.empty() ? evicted_ : *std::ranges::min_element(pins_);
    while (!heldBack_.empty() && heldBack_.front().first < oldest) {
        freed.push_back(std::move(heldBack_.front().second));
        heldBack_.pop_front();
    }
}

// The store lists a pin by its count, not its address, so a move leaves the list alone. The source
// loses its store and its destructor then releases nothing.
CFrameStoreBase::CPin::CPin(CPin&& other) noexcept
    : store_(std::exchange(other.store_, nullptr)), since_(other.since_), read_(std::move(other.read_)) {}

CFrameStoreBase::CPin& CFrameStoreBase::CPin::operator=(CPin&& other) noexcept {
    if (this != &other) {
        Release();
        store_ = std::exchange(other.store_, nullptr);
        since_ = other.since_;
        read_ = std::move(other.read_);
    }
    return *this;
}

void CFrameStoreBase::CPin::Release() {
    // Declared ahead of the lock so that it is destroyed after it.
    std::vector<Element> freed;
    if (const CFrameStoreBase* store = store_) {
        const std::lock_guard lock(store->mutex_);
        store->ReleasePinLocked(*this, freed);
    }
    read_.clear();
}

// With 8192 frames discarded, 4096 spilled and 1000 in the ring, the range is 8192 to 13288, and
// the ring starts at number 12288.
FrameRange CFrameStoreBase::KeptRange() const {
    const FrameNumber first = spilled_.GetDiscardedCount() + dropped_;
    return {first, first + spilled_.GetCount() + static_cast<std::uint32_t>(ring_.size())};
}

CFrameStoreBase::Element CFrameStoreBase::ElementAt(std::uint32_t index) const {
    CPagedArray::CSpilledRead read;
    Element element = FindElement(index, read);
    return read.IsPending() ? read.Read() : element;
}

// With 100 spilled and 50 in the ring, index 120 is slot 20 and index 150 gives an empty element.
// If `read` is left pending, the caller must finish it to get the frame.
CFrameStoreBase::Element CFrameStoreBase::FindElement(std::uint32_t index,
                                                      CPagedArray::CSpilledRead& read) const {
    const std::uint32_t spilledCount = spilled_.GetCount();
    if (index < spilledCount) {
        return spilled_.Find(index, read);
    }
    return index - spilledCount < ring_.size() ? ring_[index - spilledCount] : nullptr;
}

}  // namespace tamsor
