// An append-only array of counted records that lives mostly on disk: the spill area of a store. It
// has no lock of its own; the store that owns it guards it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/base/cache_folder.h"
#include "engine/base/serializable.h"

namespace tamsor {

// The newest elements wait in the tail page. Every full page becomes a numbered file, and beyond the
// maximum the oldest file is deleted, which renumbers the rest: element 0 is the oldest one kept.
class CPagedArray {
public:
    using Element = Handle<const CCachedObject>;
    // Reads one whole record; empty when it is damaged.
    using RecordReader = Element (*)(CSerialFile&);

    static constexpr std::uint32_t kDefaultElementsPerPage = 8192;

    explicit CPagedArray(RecordReader reader) : reader_(reader) {}

    // Only while the array is empty.
    void SetPaging(std::uint32_t maximumPages, std::uint32_t elementsPerPage);

    std::uint32_t GetCount() const;
    // Elements that left with deleted pages.
    std::uint32_t GetDiscardedCount() const { return baseFileNumber_ * elementsPerPage_; }
    const std::filesystem::path& GetFolder() const { return folder_.GetPath(); }

    // False when the element completed a page that could not be written; that page is lost.
    bool Append(Element element);
    // Why the last page could not be written (an errno value), or 0.
    int GetWriteError() const { return writeError_; }
    // Empty past the end and for an element that cannot be read back.
    Element GetAt(std::uint32_t number);
    // Also removes the page files and their folder.
    void Clear();

private:
    // A page is read back in runs of a few records, so that a reader who jumps about pays little.
    struct CCachePage {
        std::vector<std::uint64_t> runOffsets;  // empty when the page could not be written
    };
    struct LoadedRun {
        std::uint32_t fileNumber = 0;
        std::uint32_t run = 0;
        std::vector<Element> elements;
    };

    std::filesystem::path PagePath(std::uint32_t fileNumber) const;
    CCachePage StoreTail(std::uint32_t fileNumber);
    void DeletePageFile(std::uint32_t fileNumber) const;
    const LoadedRun& LoadRun(std::uint32_t page, std::uint32_t run);

    RecordReader reader_;
    std::uint32_t maximumPages_ = 0;
    std::uint32_t elementsPerPage_ = kDefaultElementsPerPage;
    std::uint32_t baseFileNumber_ = 0;
    std::deque<CCachePage> pages_;
    std::vector<Element> tail_;
    std::vector<LoadedRun> loadedRuns_;  // the one used last comes last
    CCacheFolder folder_;
    int writeError_ = 0;
};

}  // namespace tamsor
