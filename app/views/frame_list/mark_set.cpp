/*
 * Changes membership in the ordered sets of entry numbers, one per kind of mark; colours are plain
 * sets too, so a caller that wants one colour per row calls RemoveColors before Add.
 */
#include "app/views/frame_list/mark_set.h"

namespace tamsor {
namespace {

constexpr MarkSet kColorSets[] = {MarkSet::Blue, MarkSet::Red, MarkSet::Green, MarkSet::Cyan,
                                  MarkSet::Magenta};

}  // namespace

std::optional<MarkSet> CMarkSets::GetColor(EntryNumber entry) const {
    for (const MarkSet set : kColorSets) {
        if (Contains(set, entry)) {
            return set;
        }
    }
    return std::nullopt;
}

void CMarkSets::Toggle(MarkSet set, EntryNumber entry) {
    if (Members(set).erase(entry) == 0) {
        Add(set, entry);
    }
}

void CMarkSets::RemoveColors(EntryNumber entry) {
    for (const MarkSet set : kColorSets) {
        Remove(set, entry);
    }
}

void CMarkSets::ClearAllButDeltaBase() {
    for (std::set<EntryNumber>& members : sets_) {
        if (&members != &Members(MarkSet::DeltaBase)) {
            members.clear();
        }
    }
}

void CMarkSets::DropBefore(EntryNumber oldestKept) {
    for (std::set<EntryNumber>& members : sets_) {
        // lower_bound finds the first number not below oldestKept: 3, 5, 8 with 5 leaves 5 and 8.
        members.erase(members.begin(), members.lower_bound(oldestKept));
    }
}

}  // namespace tamsor
