#include "app/calls/ladder/ipv4_node_table.h"

#include <utility>

namespace tamsor {
namespace {

constexpr int kFirstBits = 10;
// 2^32 over the golden ratio: neighbouring addresses land far apart.
constexpr std::uint32_t kSpread = 0x9E3779B9;

}  // namespace

std::size_t CIpv4NodeTable::SlotOf(std::uint32_t address) const {
    return static_cast<std::uint32_t>(address * kSpread) >> (32 - bits_);
}

int CIpv4NodeTable::Find(std::uint32_t address) const {
    if (slots_.empty()) {
        return -1;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = SlotOf(address);; slot = (slot + 1) & mask) {
        if (slots_[slot].node < 0 || slots_[slot].address == address) {
            return slots_[slot].node;
        }
    }
}

void CIpv4NodeTable::Add(std::uint32_t address, int node) {
    if ((count_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = SlotOf(address);
    while (slots_[slot].node >= 0 && slots_[slot].address != address) {
        slot = (slot + 1) & mask;
    }
    count_ += slots_[slot].node < 0 ? 1 : 0;
    slots_[slot] = {address, node};
}

void CIpv4NodeTable::Clear() {
    slots_ = {};
    count_ = 0;
    bits_ = 0;
}

std::optional<std::uint32_t> CIpv4NodeTable::FindAddress(int node) const {
    for (const Slot& slot : slots_) {
        if (slot.node >= 0 && slot.node == node) {
            return slot.address;
        }
    }
    return std::nullopt;
}

void CIpv4NodeTable::RemoveNode(int node) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.size()));
    count_ = 0;
    for (const Slot& slot : old) {
        if (slot.node >= 0 && slot.node != node) {
            Add(slot.address, slot.node > node ? slot.node - 1 : slot.node);
        }
    }
}

void CIpv4NodeTable::Grow() {
    std::vector<Slot> old = std::exchange(slots_, {});
    bits_ = bits_ == 0 ? kFirstBits : bits_ + 1;
    slots_.resize(std::size_t{1} << bits_);
    count_ = 0;
    for (const Slot& slot : old) {
        if (slot.node >= 0) {
            Add(slot.address, slot.node);
        }
    }
}

}  // namespace tamsor
