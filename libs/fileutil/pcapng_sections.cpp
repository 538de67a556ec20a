#include "libs/fileutil/pcapng_sections.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace tamsor {
namespace {

// The section header's type reads the same in either byte order.
constexpr std::uint32_t kSectionHeaderBlock = 0x0A0D0D0A;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
// Interface description, the obsolete packet block, simple and enhanced packets.
constexpr std::uint32_t kInterfaceBlocks[] = {1, 2, 3, 6};
// Type, length, and the trailing copy of the length.
constexpr std::uint32_t kSmallestBlock = 12;
// Of a section header: the above, byte-order magic, version and section length.
constexpr std::uint32_t kSmallestSectionHeader = 28;

std::uint32_t Word(const std::uint8_t* bytes, bool swapped) {
    std::uint32_t word = 0;
    std::copy_n(bytes, sizeof word, reinterpret_cast<std::uint8_t*>(&word));
    return swapped ? __builtin_bswap32(word) : word;
}

}  // namespace

bool IsPcapngWithoutInterfaces(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    bool swapped = false;
    for (std::uint64_t start = 0;;) {
        std::array<std::uint8_t, kSmallestBlock> head{};
        file.read(reinterpret_cast<char*>(head.data()), head.size());
        if (file.gcount() == 0 && file.eof()) {
            return start != 0;
        }
        if (file.gcount() != static_cast<std::streamsize>(head.size())) {
            return false;
        }
        const std::uint32_t type = Word(head.data(), swapped);
        if (type == kSectionHeaderBlock) {
            // Each section says its own byte order.
            if (Word(&head[8], false) != kByteOrderMagic && Word(&head[8], true) != kByteOrderMagic) {
                return false;
            }
            swapped = Word(&head[8], false) != kByteOrderMagic;
        } else if (start == 0 || std::ranges::find(kInterfaceBlocks, type) != std::end(kInterfaceBlocks)) {
            return false;
        }
        const std::uint32_t length = Word(&head[4], swapped);
        const std::uint32_t smallest = type == kSectionHeaderBlock ? kSmallestSectionHeader : kSmallestBlock;
        if (length < smallest || length % 4 != 0) {
            return false;
        }
        std::array<std::uint8_t, 4> trailer{};
        file.seekg(static_cast<std::streamoff>(start + length - trailer.size()));
        file.read(reinterpret_cast<char*>(trailer.data()), trailer.size());
        if (!file || Word(trailer.data(), swapped) != length) {
            return false;
        }
        start += length;
    }
}

}  // namespace tamsor
