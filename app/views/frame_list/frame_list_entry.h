// One row of the frame list: an item of a stored frame. It never changes, so any thread may read it.
#pragma once

#include "app/views/common/frame_item.h"

namespace tamsor {

// In seconds. They stay with the row because a frame that returns from the disk cache has lost them.
struct RowTimes {
    double absolute = 0;
    double sincePreviousRow = 0;
    double sincePreviousCallRow = 0;
};

// Rows are numbered from 1 as they arrive; a number is not used again until the list starts anew.
using EntryNumber = std::uint32_t;
inline constexpr EntryNumber kNoEntry = 0;

// A plain value, held by the list in blocks of many; the default one stands for no row.
class CFrameListEntry {
public:
    CFrameListEntry() = default;
    CFrameListEntry(EntryNumber entryNumber, FrameItemKey key, const RowTimes& times)
        : entryNumber_(entryNumber), key_(key), times_(times) {}

    EntryNumber GetEntryNumber() const { return entryNumber_; }
    FrameItemKey GetKey() const { return key_; }
    FrameNumber GetFrameNumber() const { return key_.frameNumber; }
    std::uint16_t GetItemIndex() const { return key_.itemIndex; }
    const RowTimes& GetTimes() const { return times_; }

private:
    EntryNumber entryNumber_ = kNoEntry;
    FrameItemKey key_;
    RowTimes times_;
};

// A copy of a row, or nothing. It stays valid whatever becomes of the list, and costs no more to pass on
// than the row itself. What is read through one that a call returned lives only as long as that copy.
class EntryHandle {
public:
    EntryHandle() = default;
    EntryHandle(const CFrameListEntry& entry) : entry_(entry) {}
    // Nothing for null.
    explicit EntryHandle(const CFrameListEntry* entry) : entry_(entry ? *entry : CFrameListEntry()) {}

    bool IsValid() const { return entry_.GetEntryNumber() != kNoEntry; }
    explicit operator bool() const { return IsValid(); }
    const CFrameListEntry* Get() const { return IsValid() ? &entry_ : nullptr; }
    const CFrameListEntry& operator*() const { return entry_; }
    const CFrameListEntry* operator->() const { return &entry_; }

private:
    CFrameListEntry entry_;
};

}  // namespace tamsor
