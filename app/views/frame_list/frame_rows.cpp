#include "app/views/frame_list/frame_rows.h"

#include <algorithm>
#include <limits>

namespace tamsor {

CFrameRows::CFrameRows(std::uint32_t rowLimit)
    : rowLimit_(static_cast<int>(std::min<std::uint32_t>(rowLimit, std::numeric_limits<int>::max()))),
      entries_(rowLimit_) {}

const CFrameListEntry& CFrameRows::Add(FrameItemKey key, const RowTimes& times) {
    const auto number = static_cast<EntryNumber>(GetOldestEntryNumber() + entries_.GetCount());
    entries_.Append({number, key, times});
    return entries_[entries_.GetCount() - 1];
}

int CFrameRows::GetCountAfterPublish() const {
    return static_cast<int>(std::min<std::size_t>(entries_.GetCount(), rowLimit_));
}

void CFrameRows::Publish() {
    count_ = GetCountAfterPublish();
    const auto dropped = static_cast<std::uint32_t>(entries_.DropOverflow());
    if (dropped == 0 || placeOfRow_.empty()) {
        return;
    }
    std::erase_if(placeOfRow_, [dropped](std::uint32_t place) { return place < dropped; });
    for (std::uint32_t& place : placeOfRow_) {
        place -= dropped;
    }
    SetOrder(std::move(placeOfRow_));
}

EntryNumber CFrameRows::GetOldestEntryNumber() const {
    return static_cast<EntryNumber>(entries_.GetDroppedCount() + 1);
}

std::uint32_t CFrameRows::PlaceOfRow(int row) const {
    return row < std::ssize(placeOfRow_) ? placeOfRow_[row] : row;
}

const CFrameListEntry* CFrameRows::GetEntry(int row) const {
    return row >= 0 && row < count_ ? &entries_[PlaceOfRow(row)] : nullptr;
}

const CFrameListEntry* CFrameRows::FindEntry(EntryNumber number) const {
    const std::uint32_t place = number - GetOldestEntryNumber();
    return place < entries_.GetCount() ? &entries_[place] : nullptr;
}

const CFrameListEntry* CFrameRows::FindEntry(FrameItemKey key) const {
    auto entry = std::partition_point(
        entries_.begin(), entries_.end(),
        [key](const CFrameListEntry& candidate) { return candidate.GetFrameNumber() < key.frameNumber; });
    for (; entry != entries_.end() && entry->GetFrameNumber() == key.frameNumber; ++entry) {
        if (entry->GetItemIndex() == key.itemIndex) {
            return &*entry;
        }
    }
    return nullptr;
}

int CFrameRows::FindEntryRow(EntryNumber number) const {
    const std::uint32_t place = number - GetOldestEntryNumber();
    if (place >= static_cast<std::uint32_t>(count_)) {
        return kNoRow;
    }
    return static_cast<int>(place < rowOfPlace_.size() ? rowOfPlace_[place] : place);
}

int CFrameRows::FindFrameRow(FrameItemKey key) const {
    const CFrameListEntry* entry = FindEntry(key);
    return entry ? FindEntryRow(entry->GetEntryNumber()) : kNoRow;
}

void CFrameRows::SetOrder(std::vector<std::uint32_t> order) {
    placeOfRow_ = std::move(order);
    rowOfPlace_ = std::vector<std::uint32_t>(placeOfRow_.size());
    for (std::uint32_t row = 0; row < placeOfRow_.size(); ++row) {
        rowOfPlace_[placeOfRow_[row]] = row;
    }
}

void CFrameRows::Reverse() {
    std::vector<std::uint32_t> order(count_);
    for (int row = 0; row < count_; ++row) {
        order[count_ - 1 - row] = PlaceOfRow(row);
    }
    SetOrder(std::move(order));
}

}  // namespace tamsor
