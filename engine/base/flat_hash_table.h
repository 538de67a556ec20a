// An open-addressing hash table for the tables that the processing worker fills at the rate of frames:
// the entries lie in one array, each carrying its full 64-bit hash, and a lookup reads one line of slots
// and then the entry whose hash agrees. What makes two entries the same is the caller's to say, so a key
// may live outside its entry (a text in an arena of the owner). One thread, or under the owner's lock.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tamsor {

// Folds a number into a hash, so that a key of text and number needs no joined copy.
constexpr std::uint64_t MixHash(std::uint64_t hash, std::uint64_t value) {
    // The finaliser of a 64-bit Murmur-style mix: every input bit reaches every output bit.
    hash ^= value + 0x9E3779B97F4A7C15 + (hash << 6) + (hash >> 2);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCD;
    hash ^= hash >> 33;
    return hash;
}

// A 64-bit hash of bytes; equal texts give equal hashes on every thread, within one run of the program.
// The texts are identifiers of a few dozen bytes hashed at the rate of frames, so they are folded in eight
// bytes at a time and mixed through once at the end.
inline std::uint64_t HashText(std::string_view text) {
    constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15;
    constexpr int kTurn = 31;
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = left * kOdd;
    std::uint64_t word = 0;
    for (; left >= sizeof word; at += sizeof word, left -= sizeof word) {
        std::memcpy(&word, at, sizeof word);
        hash = std::rotl((hash ^ word) * kOdd, kTurn);
    }
    if (left > 0) {
        word = 0;
        if (text.size() >= sizeof word) {
            // The last eight bytes, less those already folded in.
            std::memcpy(&word, at + left - sizeof word, sizeof word);
            word = std::endian::native == std::endian::little ? word >> (8 * (sizeof word - left))
                                                              : word << (8 * (sizeof word - left));
        } else {
            for (std::size_t index = 0; index < left; ++index) {
                word = word << 8 | static_cast<std::uint8_t>(at[index]);
            }
        }
        hash = std::rotl((hash ^ word) * kOdd, kTurn);
    }
    return MixHash(hash, 0);
}

// `Entry` has a member `std::uint64_t hash`.
template <class Entry>
class CFlatHashTable {
public:
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // In the order in which they were added, less the removed ones. Valid until the table changes.
    std::span<Entry> GetEntries() { return entries_; }
    std::span<const Entry> GetEntries() const { return entries_; }

    // The entry of this hash for which `matches(entry)` holds; null when there is none.
    template <class Matches>
    Entry* Find(std::uint64_t hash, Matches&& matches) {
        const std::size_t found = FindIndex(hash, matches);
        return found != kNone ? &entries_[found] : nullptr;
    }
    template <class Matches>
    const Entry* Find(std::uint64_t hash, Matches&& matches) const {
        const std::size_t found = FindIndex(hash, matches);
        return found != kNone ? &entries_[found] : nullptr;
    }

    // The entry that matches, or else `make()` added with this hash; true when it is new. The reference
    // is valid until the table changes.
    template <class Matches, class Make>
    std::pair<Entry&, bool> FindOrAdd(std::uint64_t hash, Matches&& matches, Make&& make) {
        if (2 * (entries_.size() + 1) > slots_.size()) {
            Rehash(std::max(kFirstSlots, 2 * slots_.size()));
        }
        const std::uint64_t tag = Tag(hash);
        std::size_t slot = hash & Mask();
        for (; slots_[slot] != 0; slot = (slot + 1) & Mask()) {
            if ((slots_[slot] & kTagMask) == tag) {
                Entry& entry = entries_[(slots_[slot] & kIndexMask) - 1];
                if (entry.hash == hash && matches(std::as_const(entry))) {
                    return {entry, false};
                }
            }
        }
        Entry& added = entries_.emplace_back(make());
        added.hash = hash;
        slots_[slot] = tag | entries_.size();
        return {added, true};
    }

    // Room for `count` entries in all, so that adding up to that many moves nothing.
    void Reserve(std::size_t count) {
        if (2 * count > slots_.size()) {
            Rehash(std::bit_ceil(2 * count));
        }
        entries_.reserve(count);
    }

    // Asks the memory for the first slot of this hash.
    void PrefetchSlot(std::uint64_t hash) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[hash & Mask()]);
        }
    }

    // Removes the entries for which `remove(entry)` holds; the others keep their order.
    template <class Remove>
    void EraseIf(Remove&& remove) {
        if (std::erase_if(entries_, remove) != 0) {
            Rehash(slots_.size());
        }
    }

    // Keeps the room that the table had.
    void Clear() {
        // A table that held a few entries after a long life is emptied slot by slot.
        if (entries_.size() * kSparseClear < slots_.size()) {
            for (const Entry& entry : entries_) {
                slots_[SlotOf(entry)] = 0;
            }
        } else {
            std::ranges::fill(slots_, 0);
        }
        entries_.clear();
    }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kFirstSlots = 16;
    static constexpr std::size_t kSparseClear = 16;
    // A slot holds the high half of its entry's hash over the entry's place plus one; 0 is a free slot.
    static constexpr std::uint64_t kIndexMask = 0xFFFFFFFF;
    static constexpr std::uint64_t kTagMask = ~kIndexMask;

    static std::uint64_t Tag(std::uint64_t hash) { return hash & kTagMask; }
    std::size_t Mask() const { return slots_.size() - 1; }

    template <class Matches>
    std::size_t FindIndex(std::uint64_t hash, Matches& matches) const {
        if (slots_.empty()) {
            return kNone;
        }
        const std::uint64_t tag = Tag(hash);
        for (std::size_t slot = hash & Mask(); slots_[slot] != 0; slot = (slot + 1) & Mask()) {
            if ((slots_[slot] & kTagMask) == tag) {
                const std::size_t index = (slots_[slot] & kIndexMask) - 1;
                if (entries_[index].hash == hash && matches(entries_[index])) {
                    return index;
                }
            }
        }
        return kNone;
    }

    std::size_t SlotOf(const Entry& entry) const {
        const auto index = static_cast<std::uint64_t>(&entry - entries_.data()) + 1;
        std::size_t slot = entry.hash & Mask();
        while ((slots_[slot] & kIndexMask) != index) {
            slot = (slot + 1) & Mask();
        }
        return slot;
    }

    void Rehash(std::size_t room) {
        slots_.assign(std::max(room, std::bit_ceil(2 * entries_.size())), 0);
        for (std::size_t index = 0; index < entries_.size(); ++index) {
            std::size_t slot = entries_[index].hash & Mask();
            while (slots_[slot] != 0) {
                slot = (slot + 1) & Mask();
            }
            slots_[slot] = Tag(entries_[index].hash) | (index + 1);
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;
};

}  // namespace tamsor
