// Ladder node numbers by IPv4 address, in one flat table: every row asks twice, and a load brings tens of
// thousands of addresses. Interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tamsor {

class CIpv4NodeTable {
public:
    // -1 when the address has no node here.
    int Find(std::uint32_t address) const;
    // `node` is not negative.
    void Add(std::uint32_t address, int node);
    void Clear();
    std::size_t GetSize() const { return count_; }
    // The address of a node, looked for slot by slot.
    std::optional<std::uint32_t> FindAddress(int node) const;
    // After the ladder has removed a node: its address goes, and the nodes above it move down one number.
    void RemoveNode(int node);

private:
    struct Slot {
        std::uint32_t address = 0;
        int node = -1;
    };

    std::size_t SlotOf(std::uint32_t address) const;
    void Grow();

    // A power of two in size, never more than half full, so that a probe soon meets an empty slot.
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int bits_ = 0;
};

}  // namespace tamsor
