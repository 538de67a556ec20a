// Ladder node numbers by IPv4 address, in flat tables: every row asks twice, and a load brings tens of
// thousands of addresses. Interface thread.
#pragma once

#include <array>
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
    // The address's node; when it has none, it gets the one that `make` answers. One look for both.
    template <class Make>
    int FindOrAdd(std::uint32_t address, Make&& make) {
        int& held = Place(address);
        if (held < 0) {
            held = make();
            ++count_;
        }
        return held;
    }
    void Clear();
    std::size_t GetSize() const { return count_; }
    // The address of a node, looked for page by page.
    std::optional<std::uint32_t> FindAddress(int node) const;
    // After the ladder has removed a node: its address goes, and the nodes above it move down one number.
    void RemoveNode(int node);

private:
    // Neighbouring addresses share a page of one cache line: a network's hosts, and the calls that a
    // generator numbers one after another, are looked up together.
    static constexpr int kPageBits = 4;
    static constexpr std::uint32_t kPageMask = (1U << kPageBits) - 1;
    using Page = std::array<int, 1U << kPageBits>;
    struct Slot {
        std::uint32_t prefix = 0;
        // One past the page's index; 0 for an empty slot.
        std::uint32_t page = 0;
    };

    // 2^32 over the golden ratio: neighbouring prefixes land far apart.
    static constexpr std::uint32_t kSpread = 0x9E3779B9;

    std::size_t SlotOf(std::uint32_t prefix) const {
        return static_cast<std::uint32_t>(prefix * kSpread) >> (32 - bits_);
    }
    // The slot that holds the prefix, or the empty one where it would go.
    std::size_t Probe(std::uint32_t prefix) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = SlotOf(prefix);
        while (slots_[slot].page != 0 && slots_[slot].prefix != prefix) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }
    void Grow();
    // The address's place in its page, the page made when there is none. Negative while it has no node.
    // Every row looks up two addresses, and nearly always finds their page.
    int& Place(std::uint32_t address) {
        if (!slots_.empty()) {
            if (const Slot& slot = slots_[Probe(address >> kPageBits)]; slot.page != 0) {
                return pages_[slot.page - 1][address & kPageMask];
            }
        }
        return PlaceInNewPage(address);
    }
    int& PlaceInNewPage(std::uint32_t address);

    std::vector<Page> pages_;
    // The prefix of each page.
    std::vector<std::uint32_t> prefixes_;
    // Pages by their address prefix: a power of two in size, never more than half full, so that a probe
    // soon meets an empty slot.
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int bits_ = 0;
};

}  // namespace tamsor
