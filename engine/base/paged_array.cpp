#include "engine/base/paged_array.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>

namespace tamsor {
namespace {

constexpr std::uint32_t kRecordsPerRun = 32;
constexpr std::size_t kMaxLoadedRuns = 256;

class CCachePageFile final : public CSerialFile {};

}  // namespace

// The runs read back lately, the one used last at the back. Any thread.
class CPagedArray::CRunCache {
public:
    // Empty when the run is not here; inside, an empty element for a record the run lacks.
    std::optional<Element> Find(std::uint32_t fileNumber, std::uint32_t run, std::uint32_t slot) {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(runs_.rbegin(), runs_.rend(), [&](const LoadedRun& loaded) {
            return loaded.run == run && loaded.fileNumber == fileNumber;
        });
        if (found == runs_.rend()) {
            return std::nullopt;
        }
        std::rotate(found.base() - 1, found.base(), runs_.end());
        const std::vector<Element>& elements = runs_.back().elements;
        return slot < elements.size() ? elements[slot] : nullptr;
    }

    void Add(std::uint32_t fileNumber, std::uint32_t run, std::vector<Element> elements) {
        std::vector<Element> evicted;  // let go after the lock
        const std::lock_guard lock(mutex_);
        const bool known = std::any_of(runs_.begin(), runs_.end(), [&](const LoadedRun& loaded) {
            return loaded.run == run && loaded.fileNumber == fileNumber;
        });
        if (known) {
            return;  // another reader was quicker
        }
        if (runs_.size() == kMaxLoadedRuns) {
            evicted = std::move(runs_.front().elements);
            runs_.erase(runs_.begin());
        }
        runs_.push_back({fileNumber, run, std::move(elements)});
    }

private:
    struct LoadedRun {
        std::uint32_t fileNumber = 0;
        std::uint32_t run = 0;
        std::vector<Element> elements;
    };

    std::mutex mutex_;
    std::vector<LoadedRun> runs_;
};

CPagedArray::CPagedArray(RecordReader reader) : reader_(reader), cache_(std::make_shared<CRunCache>()) {}

CPagedArray::Element CPagedArray::CSpilledRead::Read() {
    if (!file_) {
        return nullptr;
    }
    std::vector<Element> elements;
    elements.reserve(count_);
    file_->Seek(offset_);
    while (elements.size() < count_) {
        Element element = reader_(*file_);
        if (!element) {
            break;
        }
        elements.push_back(std::move(element));
    }
    file_.reset();
    Element element = slot_ < elements.size() ? elements[slot_] : nullptr;
    if (cache_) {
        cache_->Add(fileNumber_, run_, std::move(elements));
    }
    return element;
}

void CPagedArray::SetPaging(std::uint32_t maximumPages, std::uint32_t elementsPerPage) {
    maximumPages_ = maximumPages;
    elementsPerPage_ = elementsPerPage != 0 ? elementsPerPage : kDefaultElementsPerPage;
}

std::uint32_t CPagedArray::GetCount() const {
    return static_cast<std::uint32_t>(pages_.size() * elementsPerPage_ + tail_.size());
}

bool CPagedArray::Append(Element element) {
    tail_.push_back(std::move(element));
    if (tail_.size() < elementsPerPage_) {
        return true;
    }
    bool written = true;
    if (maximumPages_ == 0) {
        ++baseFileNumber_;
    } else {
        if (pages_.size() == maximumPages_) {
            DeletePageFile(baseFileNumber_++);
            pages_.pop_front();
        }
        pages_.push_back(StoreTail(baseFileNumber_ + static_cast<std::uint32_t>(pages_.size())));
        written = !pages_.back().runOffsets.empty();
    }
    tail_.clear();
    return written;
}

CPagedArray::Element CPagedArray::GetAt(std::uint32_t number) {
    CSpilledRead read;
    Element element = Find(number, read);
    return read.IsPending() ? read.Read() : element;
}

CPagedArray::Element CPagedArray::Find(std::uint32_t number, CSpilledRead& read) const {
    const std::uint32_t page = number / elementsPerPage_;
    const std::uint32_t slot = number % elementsPerPage_;
    if (page >= pages_.size()) {
        return page == pages_.size() && slot < tail_.size() ? tail_[slot] : nullptr;
    }
    const std::uint32_t fileNumber = baseFileNumber_ + page;
    const std::uint32_t run = slot / kRecordsPerRun;
    if (cache_) {
        if (std::optional<Element> cached = cache_->Find(fileNumber, run, slot % kRecordsPerRun)) {
            return std::move(*cached);
        }
    }
    // The file is opened here, under the owner's lock, for a cleared array numbers its files afresh.
    const std::vector<std::uint64_t>& offsets = pages_[page].runOffsets;
    auto file = std::make_unique<CCachePageFile>();
    if (run >= offsets.size() || !file->Open(PagePath(fileNumber), CSerialFile::Mode::Read)) {
        return nullptr;
    }
    read.file_ = std::move(file);
    read.cache_ = cache_;
    read.reader_ = reader_;
    read.offset_ = offsets[run];
    read.fileNumber_ = fileNumber;
    read.run_ = run;
    read.count_ = std::min(kRecordsPerRun, elementsPerPage_ - run * kRecordsPerRun);
    read.slot_ = slot % kRecordsPerRun;
    return nullptr;
}

void CPagedArray::Clear() {
    tail_.clear();
    cache_ = std::make_shared<CRunCache>();
    pages_.clear();
    baseFileNumber_ = 0;
    folder_.Delete();
}

std::filesystem::path CPagedArray::PagePath(std::uint32_t fileNumber) const {
    return folder_.GetPath() / ("TsqFrameCache." + std::to_string(fileNumber));
}

CPagedArray::CCachePage CPagedArray::StoreTail(std::uint32_t fileNumber) {
    CCachePageFile file;
    writeError_ = 0;
    if (!folder_.Create()) {
        writeError_ = folder_.GetError();
        return {};
    }
    if (!file.Open(PagePath(fileNumber), CSerialFile::Mode::Create)) {
        writeError_ = errno;
        return {};
    }
    CCachePage page;
    for (std::size_t slot = 0; slot < tail_.size(); ++slot) {
        if (slot % kRecordsPerRun == 0) {
            page.runOffsets.push_back(file.GetPosition());
        }
        tail_[slot]->Write(file);
    }
    if (!file.Close()) {
        writeError_ = file.GetErrorNumber();
        DeletePageFile(fileNumber);
        return {};
    }
    return page;
}

void CPagedArray::DeletePageFile(std::uint32_t fileNumber) const {
    if (!folder_.GetPath().empty()) {
        std::error_code ignored;
        std::filesystem::remove(PagePath(fileNumber), ignored);
    }
}

}  // namespace tamsor
