// The sets that rows of the frame list can be in; a row may be in several. Interface thread.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "app/views/frame_list/frame_list_entry.h"

namespace tamsor {

enum class MarkSet {
    Marked = 0,
    GroupStart = 1,   // the first packet of a group that a call window selected
    GroupMember = 2,  // every packet of that group
    DeltaBase = 3,
    Blue = 5,
    Red = 6,
    Green = 7,
    Cyan = 8,
    Magenta = 9,
};
inline constexpr std::size_t kMarkSetCount = 10;

struct MarkColor {
    MarkSet set;
    const char* name;
};

// What the user can mark a row as, in menu order.
inline constexpr MarkColor kMarkColors[] = {
    {MarkSet::Marked, "Default"}, {MarkSet::Blue, "Blue"}, {MarkSet::Red, "Red"},
    {MarkSet::Green, "Green"},    {MarkSet::Cyan, "Cyan"}, {MarkSet::Magenta, "Magenta"},
};

// A mark in a form that outlives the rows, for the time in which all frames are decoded again.
struct SavedMark {
    FrameItemKey key;
    MarkSet set;
};
using SavedMarkList = std::vector<SavedMark>;

class CMarkSets {
public:
    const std::set<EntryNumber>& Get(MarkSet set) const { return sets_[static_cast<std::size_t>(set)]; }
    bool IsEmpty(MarkSet set) const { return Get(set).empty(); }
    bool Contains(MarkSet set, EntryNumber entry) const { return Get(set).contains(entry); }
    // The first of Blue to Magenta that holds the row.
    std::optional<MarkSet> GetColor(EntryNumber entry) const;

    void Add(MarkSet set, EntryNumber entry) { Members(set).insert(entry); }
    void Remove(MarkSet set, EntryNumber entry) { Members(set).erase(entry); }
    void Toggle(MarkSet set, EntryNumber entry);
    void RemoveColors(EntryNumber entry);
    void Clear(MarkSet set) { Members(set).clear(); }
    void ClearAllButDeltaBase();
    // Forgets the rows that have left the list.
    void DropBefore(EntryNumber oldestKept);

private:
    std::set<EntryNumber>& Members(MarkSet set) { return sets_[static_cast<std::size_t>(set)]; }

    std::array<std::set<EntryNumber>, kMarkSetCount> sets_;
};

}  // namespace tamsor
