/*
 * Joins fragments by copying each to its offset in its datagram's buffer and noting the range it
 * covers. The last fragment gives the total size, and the datagram is complete once a single range
 * runs from zero to that size. The buffer is then moved out and the table's entry removed.
 */
#include "libs/reassemble/ip_reassembler.h"

#include <algorithm>
#include <iterator>

namespace tamsor::reassemble {

std::optional<std::vector<std::uint8_t>> IpReassembler::Add(const FlowKey& key, const Fragment& fragment,
                                                            std::uint32_t now) {
    const std::size_t end = fragment.offset + fragment.bytes.size();
    if (end > kMaxDatagramSize) {
        return std::nullopt;
    }
    Datagram& datagram = datagrams_.FindOrAdd(key, now);
    datagram.bytes.resize(std::max(datagram.bytes.size(), end));
    std::copy(fragment.bytes.begin(), fragment.bytes.end(), datagram.bytes.data() + fragment.offset);
    datagram.MarkReceived(fragment.offset, end);
    if (fragment.isLast) {
        datagram.size = end;
    }
    if (!datagram.IsComplete()) {
        return std::nullopt;
    }
    // Taken out before Remove, which destroys the datagram and its size.
    std::vector<std::uint8_t> payload = std::move(datagram.bytes);
    payload.resize(*datagram.size);
    datagrams_.Remove(key);
    return payload;
}

void IpReassembler::Datagram::MarkReceived(std::size_t start, std::size_t end) {
    auto range = received.upper_bound(start);
    if (range != received.begin() && std::prev(range)->second >= start) {
        --range;
    }
    // Ranges that only touch are merged too: with 0-100 and 200-300 held, 100-200 leaves the one
    // range 0-300.
    while (range != received.end() && range->first <= end) {
        start = std::min(start, range->first);
        end = std::max(end, range->second);
        range = received.erase(range);
    }
    received.emplace(start, end);
}

bool IpReassembler::Datagram::IsComplete() const {
    // Add marks a range before it asks, so there is a first one.
    const auto [start, end] = *received.begin();
    return size && start == 0 && end >= *size;
}

std::size_t IpReassembler::Datagram::BufferedBytes() const {
    constexpr std::size_t kBytesPerRange = 64;
    return bytes.capacity() + received.size() * kBytesPerRange;
}

}  // namespace tamsor::reassemble
