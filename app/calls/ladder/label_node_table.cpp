/*
 * Keeps the entries close together in one vector and finds them through hashed slots with linear
 * probing. A slot holds its label's hash and one past the entry's index. Probe ends only at the
 * label or an empty slot, so the callers first check that there are slots, and FindOrAdd grows the
 * table before it is more than half full. Remove closes the gap in both arrays, so no marks for
 * deleted slots are needed.
 */
#include "app/calls/ladder/label_node_table.h"

#include <functional>
#include <utility>

namespace tamsor {
namespace {

constexpr int kFirstBits = 8;
// 2^32 over the golden ratio: spreads the hash over the high bits that pick the slot.
constexpr std::uint32_t kSpread = 0x9E3779B9;

}  // namespace

// Folds the upper half of a 64-bit hash into the lower, so that both halves count in the 32 bits
// kept.
std::uint32_t CLabelNodeTable::Hash(std::string_view label) {
    const std::size_t hash = std::hash<std::string_view>{}(label);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t CLabelNodeTable::HomeOf(std::uint32_t hash) const {
    // The top bits_ bits are the index: 8 bits give 0 to 255. bits_ must not be 0, as a shift by
    // 32 is undefined.
    return static_cast<std::uint32_t>(hash * kSpread) >> (32 - bits_);
}

std::size_t CLabelNodeTable::Probe(std::string_view label, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = HomeOf(hash);
    // The hashes are compared first, so labels are compared only when their hashes agree.
    while (slots_[slot].entry != 0 &&
           (slots_[slot].hash != hash || entries_[slots_[slot].entry - 1].label != label)) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

int CLabelNodeTable::Find(std::string_view label) const {
    if (slots_.empty()) {
        return -1;
    }
    const Slot& slot = slots_[Probe(label, Hash(label))];
    return slot.entry == 0 ? -1 : entries_[slot.entry - 1].node;
}

int CLabelNodeTable::FindOrAdd(std::string_view label, int node, bool& added) {
    // Checked before the label is looked up, so with 128 entries in 256 slots even a known label
    // makes the table grow.
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        Grow();
    }
    const std::uint32_t hash = Hash(label);
    Slot& slot = slots_[Probe(label, hash)];
    added = slot.entry == 0;
    if (!added) {
        return entries_[slot.entry - 1].node;
    }
    entries_.push_back({std::string(label), node});
    slot = {hash, static_cast<std::uint32_t>(entries_.size())};
    return node;
}

void CLabelNodeTable::Set(std::string_view label, int node) {
    bool added = false;
    // A new label answers `node` itself, so the second probe runs only for a label that held
    // another node.
    if (FindOrAdd(label, node, added) != node) {
        entries_[slots_[Probe(label, Hash(label))].entry - 1].node = node;
    }
}

// Repairs the slots first and then the entries. Both steps change places, so indexes into
// Entries() do not survive a removal.
bool CLabelNodeTable::Remove(std::string_view label) {
    if (slots_.empty()) {
        return false;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = Probe(label, Hash(label));
    const std::uint32_t entry = slots_[hole].entry;
    if (entry == 0) {
        return false;
    }
    // Moves back every later slot of the run that may sit in the hole, so that no probe stops short.
    for (std::size_t next = (hole + 1) & mask; slots_[next].entry != 0; next = (next + 1) & mask) {
        // With the hole at 5 and `next` at 7, a home of 6 stays, while 4 or 5 moves back. Across
        // the end, with the hole at 254 and `next` at 1, homes 255, 0 and 1 stay and 254 moves.
        const std::size_t home = HomeOf(slots_[next].hash);
        // Whether `home` lies cyclically in (hole, next]: then the slot must stay.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    // Clears the last hole, which may lie well past the label's own slot.
    slots_[hole] = {};
    // The last entry takes the place of the removed one.
    const auto last = static_cast<std::uint32_t>(entries_.size());
    // The removed entry may itself be the last; then nothing has to move.
    if (entry != last) {
        Entry& moved = entries_[last - 1];
        std::size_t slot = HomeOf(Hash(moved.label));
        // An entry number stands in one slot only, so no label is compared. The run is already
        // whole again, so the walk meets no empty slot before it finds the number.
        while (slots_[slot].entry != last) {
            slot = (slot + 1) & mask;
        }
        slots_[slot].entry = entry;
        entries_[entry - 1] = std::move(moved);
    }
    entries_.pop_back();
    return true;
}

std::vector<CLabelNodeTable::Entry> CLabelNodeTable::TakeEntries() {
    // Without slots Find answers -1 at once, and with bits_ at 0 the next addition starts again
    // from 256 slots.
    slots_ = {};
    bits_ = 0;
    return std::exchange(entries_, {});
}

void CLabelNodeTable::Grow() {
    bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t index = 0; index < entries_.size(); ++index) {
        // The old hashes went with the slots, so each is computed again. The labels all differ, so
        // the first empty slot will do.
        const std::uint32_t hash = Hash(entries_[index].label);
        std::size_t slot = HomeOf(hash);
        while (slots_[slot].entry != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = {hash, index + 1};
    }
}

}  // namespace tamsor
