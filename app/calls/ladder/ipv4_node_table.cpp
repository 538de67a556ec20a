/*
 * Splits an address into a 28-bit prefix, which a hash table with linear probing maps to a page,
 * and four low bits that pick one of the page's 16 places. pages_ and prefixes_ grow in step, so
 * Grow can rebuild the slots from them. Single pages are never removed, so a probe needs no marks
 * for deleted slots.
 */
#include "app/calls/ladder/ipv4_node_table.h"

#include <utility>

namespace tamsor {
namespace {

constexpr int kFirstBits = 8;
constexpr int kNoNode = -1;

}  // namespace

int CIpv4NodeTable::Find(std::uint32_t address) const {
    if (slots_.empty()) {
        return kNoNode;
    }
    const Slot& slot = slots_[Probe(address >> kPageBits)];
    return slot.page == 0 ? kNoNode : pages_[slot.page - 1][address & kPageMask];
}

int& CIpv4NodeTable::PlaceInNewPage(std::uint32_t address) {
    // Must come before the slot is looked up, as Grow replaces the slots. The first page makes 256
    // of them, and the 129th doubles them, since 258 exceeds 256.
    if ((pages_.size() + 1) * 2 > slots_.size()) {
        Grow();
    }
    const std::uint32_t prefix = address >> kPageBits;
    Slot& slot = slots_[Probe(prefix)];
    if (slot.page == 0) {
        Page& page = pages_.emplace_back();
        page.fill(kNoNode);
        prefixes_.push_back(prefix);
        slot = {prefix, static_cast<std::uint32_t>(pages_.size())};
    }
    // The reference holds only until another page is added, which may move them all.
    return pages_[slot.page - 1][address & kPageMask];
}

void CIpv4NodeTable::Add(std::uint32_t address, int node) {
    int& held = Place(address);
    count_ += held < 0 ? 1 : 0;
    held = node;
}

void CIpv4NodeTable::Clear() {
    pages_ = {};
    prefixes_ = {};
    slots_ = {};
    count_ = 0;
    bits_ = 0;
}

std::optional<std::uint32_t> CIpv4NodeTable::FindAddress(int node) const {
    for (const Slot& slot : slots_) {
        if (slot.page == 0) {
            continue;
        }
        const Page& page = pages_[slot.page - 1];
        for (std::uint32_t low = 0; low <= kPageMask; ++low) {
            // The test for a sign keeps a search for -1 from matching an empty place.
            if (page[low] >= 0 && page[low] == node) {
                return slot.prefix << kPageBits | low;
            }
        }
    }
    return std::nullopt;
}

// `node` must not be negative, or empty places would match it. Removing 3 empties its place and
// turns 4 into 3 and 5 into 4; a page left empty stays for later use.
void CIpv4NodeTable::RemoveNode(int node) {
    for (Page& page : pages_) {
        for (int& held : page) {
            if (held == node) {
                held = kNoNode;
                --count_;
            } else if (held > node) {
                --held;
            }
        }
    }
}

void CIpv4NodeTable::Grow() {
    bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t index = 0; index < pages_.size(); ++index) {
        const std::uint32_t prefix = prefixes_[index];
        std::size_t slot = SlotOf(prefix);
        while (slots_[slot].page != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = {prefix, index + 1};
    }
}

}  // namespace tamsor
