// The rows of the frame list and the order in which they are shown. The entries stay in arrival order,
// which makes every search quick; a sort only changes the order laid over them. Interface thread.
#pragma once

#include <vector>

#include "app/views/common/row_ring.h"
#include "app/views/frame_list/frame_list_entry.h"

namespace tamsor {

inline constexpr int kNoRow = -1;

class CFrameRows {
public:
    explicit CFrameRows(std::uint32_t rowLimit = 0);

    // Frames come in the order of their numbers. The entry has no row until Publish.
    const CFrameListEntry& Add(FrameItemKey key, const RowTimes& times);
    int GetCountAfterPublish() const;
    // Gives the new entries their rows, behind the others, and drops the oldest beyond the limit.
    void Publish();

    int GetCount() const { return count_; }
    EntryNumber GetOldestEntryNumber() const;
    // Oldest first.
    const CRowRing<CFrameListEntry>& GetEntries() const { return entries_; }

    // These give null or kNoRow for what the list does not hold.
    const CFrameListEntry* GetEntry(int row) const;
    const CFrameListEntry* FindEntry(EntryNumber number) const;
    const CFrameListEntry* FindEntry(FrameItemKey key) const;
    int FindEntryRow(EntryNumber number) const;
    int FindFrameRow(FrameItemKey key) const;

    // For each row, the place of its entry in arrival order. Empty for the arrival order itself.
    void SetOrder(std::vector<std::uint32_t> order);
    void Reverse();

private:
    std::uint32_t PlaceOfRow(int row) const;

    int rowLimit_;
    int count_ = 0;
    CRowRing<CFrameListEntry> entries_;
    // Both cover the entries that were there at the last sort; later ones have the row of their place.
    std::vector<std::uint32_t> placeOfRow_;
    std::vector<std::uint32_t> rowOfPlace_;
};

}  // namespace tamsor
