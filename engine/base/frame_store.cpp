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

void ApplyPaging(CPagedArray& array, const StoreLimits& limits) {
    const std::uint32_t onDisk = limits.total > limits.inMemory ? limits.total - limits.inMemory : 0;
    array.SetPaging(onDisk / limits.framesPerBlock, limits.framesPerBlock);
}

}  // namespace

void CFrameStoreBase::Configure(std::uint32_t total, std::uint32_t inMemory, std::uint32_t framesPerBlock) {
    Clear();
    const std::lock_guard lock(mutex_);
    limits_ = {total, std::max(inMemory, 1u),
               framesPerBlock != 0 ? framesPerBlock : CPagedArray::kDefaultElementsPerPage};
    ApplyPaging(spilled_, limits_);
}

StoreLimits CFrameStoreBase::GetLimits() const {
    const std::lock_guard lock(mutex_);
    return limits_;
}

std::uint64_t CFrameStoreBase::NewGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void CFrameStoreBase::Clear() {
    const std::lock_guard lock(mutex_);
    generation_ = NewGeneration();
    ring_.clear();
    spilled_.Clear();
    dropped_ = 0;
    lossReported_ = false;
}

void CFrameStoreBase::ClearInBackground() {
    std::deque<Element> ring;
    CPagedArray spilled(reader_);
    {
        const std::lock_guard lock(mutex_);
        std::swap(ring, ring_);
        std::swap(spilled, spilled_);
        ApplyPaging(spilled_, limits_);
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
    static auto* const abandoned = new std::vector<std::deque<Element>>;
    {
        const std::lock_guard lock(mutex_);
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
            if (limits_.inMemory < limits_.total) {
                pageLost |= !spilled_.Append(std::move(ring_.front()));
            } else {
                ++dropped_;
            }
            ring_.pop_front();
        }
    }
    const std::uint32_t index = KeptRange().Size() - 1;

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

CFrameStoreBase::Element CFrameStoreBase::TakeElementAt(std::uint32_t index) {
    const std::lock_guard lock(mutex_);
    generation_ = NewGeneration();
    const std::uint32_t ringIndex = index - spilled_.GetCount();
    return ringIndex < ring_.size() ? std::move(ring_[ringIndex]) : ElementAt(index);
}

void CFrameStoreBase::MoveContentsTo(CFrameStoreBase& other) {
    other.Clear();
    const std::scoped_lock lock(mutex_, other.mutex_);
    other.limits_ = limits_;
    std::swap(ring_, other.ring_);
    std::swap(spilled_, other.spilled_);
    std::swap(dropped_, other.dropped_);
    ApplyPaging(spilled_, limits_);
    generation_ = NewGeneration();
    other.generation_ = NewGeneration();
}

FrameRange CFrameStoreBase::KeptRange() const {
    const FrameNumber first = spilled_.GetDiscardedCount() + dropped_;
    return {first, first + spilled_.GetCount() + static_cast<std::uint32_t>(ring_.size())};
}

CFrameStoreBase::Element CFrameStoreBase::ElementAt(std::uint32_t index) const {
    CPagedArray::CSpilledRead read;
    Element element = FindElement(index, read);
    return read.IsPending() ? read.Read() : element;
}

CFrameStoreBase::Element CFrameStoreBase::FindElement(std::uint32_t index,
                                                      CPagedArray::CSpilledRead& read) const {
    const std::uint32_t spilledCount = spilled_.GetCount();
    if (index < spilledCount) {
        return spilled_.Find(index, read);
    }
    return index - spilledCount < ring_.size() ? ring_[index - spilledCount] : nullptr;
}

}  // namespace tamsor
