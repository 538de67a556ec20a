// Ladder node numbers by label, in one flat table: a load asks for every row's two labels and brings tens
// of thousands of new ones. Interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

class CLabelNodeTable {
public:
    struct Entry {
        std::string label;
        int node = -1;
    };

    // -1 when the label has no node here.
    int Find(std::string_view label) const;
    // The node of the label; `node` becomes it when there was none, and `added` tells which.
    int FindOrAdd(std::string_view label, int node, bool& added);
    void Set(std::string_view label, int node);
    // False when the label had no node.
    bool Remove(std::string_view label);
    // Every label with its node, in no particular order; the nodes may be changed in place.
    std::vector<Entry>& Entries() { return entries_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    bool IsEmpty() const { return entries_.empty(); }
    // Leaves the table empty and hands over its labels, for the caller to free when it suits.
    std::vector<Entry> TakeEntries();

private:
    struct Slot {
        std::uint32_t hash = 0;
        // One past the entry's index; 0 for an empty slot.
        std::uint32_t entry = 0;
    };

    static std::uint32_t Hash(std::string_view label);
    std::size_t HomeOf(std::uint32_t hash) const;
    // The slot that holds the label, or the empty one where it would go.
    std::size_t Probe(std::string_view label, std::uint32_t hash) const;
    void Grow();

    std::vector<Entry> entries_;
    // A power of two in size, never more than half full, so that a probe soon meets an empty slot.
    std::vector<Slot> slots_;
    int bits_ = 0;
};

}  // namespace tamsor
