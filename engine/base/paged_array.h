// An append-only array of counted records that lives mostly on disk: the spill area of a store. The
// store that owns it guards it with its lock, except for the reading of a page file, which Find hands
// out so that it runs after the lock is let go.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/base/cache_folder.h"
#include "engine/base/serial_file.h"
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

    explicit CPagedArray(RecordReader reader);

    // The runs read back lately; private to the array's own file.
    class CRunCache;

    // An element on disk, with its page file open, so that a page deleted after Find is still read.
    class CSpilledRead {
    public:
        // False when Find gave the answer itself.
        bool IsPending() const { return file_ != nullptr; }
        // Any thread, without the owner's lock. Empty for an element that cannot be read back.
        Element Read();

    private:
        friend class CPagedArray;
        std::unique_ptr<CSerialFile> file_;
        std::shared_ptr<CRunCache> cache_;
        RecordReader reader_ = nullptr;
        std::uint64_t offset_ = 0;
        std::uint32_t fileNumber_ = 0;
        std::uint32_t run_ = 0;
        std::uint32_t count_ = 0;  // records in the run
        std::uint32_t slot_ = 0;   // within the run
    };

    // Only while the array is empty.
    void SetPaging(std::uint32_t maximumPages, std::uint32_t elementsPerPage);

    std::uint32_t GetCount() const;
    // Elements that left with deleted pages.
    std::uint32_t GetDiscardedCount() const { return baseFileNumber_ * elementsPerPage_; }
    const std::filesystem::path& GetFolder() const { return folder_.GetPath(); }
    // The folder, or where it was to be made.
    const std::filesystem::path& GetFolderLocation() const { return folder_.GetLocation(); }

    // False when the element completed a page that could not be written; that page is lost.
    bool Append(Element element);
    // Why the last page could not be written (an errno value), or 0.
    int GetWriteError() const { return writeError_; }
    // Empty past the end and for an element that cannot be read back.
    Element GetAt(std::uint32_t number);
    // Quick, for use under the owner's lock: the element when it is in memory or was read lately, and
    // empty past the end or when its page file is gone. For any other, `read` is left pending.
    Element Find(std::uint32_t number, CSpilledRead& read) const;
    // Also removes the page files and their folder.
    void Clear();

private:
    // A page is read back in runs of a few records, so that a reader who jumps about pays little.
    struct CCachePage {
        std::vector<std::uint64_t> runOffsets;  // empty when the page could not be written
    };
    std::filesystem::path PagePath(std::uint32_t fileNumber) const;
    CCachePage StoreTail(std::uint32_t fileNumber);
    void DeletePageFile(std::uint32_t fileNumber) const;

    RecordReader reader_;
    std::uint32_t maximumPages_ = 0;
    std::uint32_t elementsPerPage_ = kDefaultElementsPerPage;
    std::uint32_t baseFileNumber_ = 0;
    std::deque<CCachePage> pages_;
    std::vector<Element> tail_;
    // Runs read back lately. Shared with the reads under way, which may outlive a clear; a cleared array
    // starts a new one, as its page files are numbered afresh.
    std::shared_ptr<CRunCache> cache_;
    CCacheFolder folder_;
    int writeError_ = 0;
};

}  // namespace tamsor
