#include "engine/base/paged_array.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/base/serial_file.h"

namespace tamsor {
namespace {

constexpr std::uint32_t kRecordsPerRun = 32;
constexpr std::size_t kMaxLoadedRuns = 256;

class CCachePageFile final : public CSerialFile {};

}  // namespace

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
    const std::uint32_t page = number / elementsPerPage_;
    const std::uint32_t slot = number % elementsPerPage_;
    if (page >= pages_.size()) {
        return page == pages_.size() && slot < tail_.size() ? tail_[slot] : nullptr;
    }
    const std::vector<Element>& elements = LoadRun(page, slot / kRecordsPerRun).elements;
    return slot % kRecordsPerRun < elements.size() ? elements[slot % kRecordsPerRun] : nullptr;
}

void CPagedArray::Clear() {
    tail_.clear();
    loadedRuns_.clear();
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
    if (!folder_.Create() || !file.Open(PagePath(fileNumber), CSerialFile::Mode::Create)) {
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

const CPagedArray::LoadedRun& CPagedArray::LoadRun(std::uint32_t page, std::uint32_t run) {
    const std::uint32_t fileNumber = baseFileNumber_ + page;
    const auto found = std::find_if(loadedRuns_.rbegin(), loadedRuns_.rend(), [&](const LoadedRun& loaded) {
        return loaded.run == run && loaded.fileNumber == fileNumber;
    });
    if (found != loadedRuns_.rend()) {
        std::rotate(found.base() - 1, found.base(), loadedRuns_.end());
        return loadedRuns_.back();
    }

    if (loadedRuns_.size() == kMaxLoadedRuns) {
        loadedRuns_.erase(loadedRuns_.begin());
    }
    LoadedRun& loaded = loadedRuns_.emplace_back(LoadedRun{fileNumber, run, {}});
    const std::vector<std::uint64_t>& offsets = pages_[page].runOffsets;
    CCachePageFile file;
    if (run >= offsets.size() || !file.Open(PagePath(fileNumber), CSerialFile::Mode::Read)) {
        return loaded;
    }
    file.Seek(offsets[run]);
    const std::uint32_t count = std::min(kRecordsPerRun, elementsPerPage_ - run * kRecordsPerRun);
    loaded.elements.reserve(count);
    while (loaded.elements.size() < count) {
        Element element = reader_(file);
        if (!element) {
            break;
        }
        loaded.elements.push_back(std::move(element));
    }
    return loaded;
}

}  // namespace tamsor
