#include "app/views/data/hex_dump.h"

#include <algorithm>

namespace tamsor {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kCharactersPerByte = 3;
constexpr std::string_view kColumnGap = "   ";

}  // namespace

std::string FormatHexAddress(int address, int digits) {
    std::string text;
    auto rest = static_cast<unsigned>(address);
    do {
        text.insert(text.begin(), kHexDigits[rest % 16]);
        rest /= 16;
    } while (rest != 0 || std::ssize(text) < digits);
    return text;
}

std::string FormatHexPairs(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kHexDigits[byte / 16];
        text += kHexDigits[byte % 16];
    }
    return text;
}

std::string FormatHexCharacters(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : '.';
    }
    return text;
}

std::string FormatHexDump(std::span<const std::uint8_t> data, ByteInterval range, const HexFormat& format,
                          std::string_view lineEnd) {
    const int last = std::min(range.end, static_cast<int>(data.size()) - 1);
    std::string text;
    for (int first = std::max(range.begin, 0); first <= last;) {
        const int column = first % format.bytesPerRow;
        const int count = std::min(format.bytesPerRow - column, last - first + 1);
        const auto bytes = data.subspan(first, count);
        if (format.showAddress) {
            text.append(FormatHexAddress(first, format.addressDigits)).append(kColumnGap);
        }
        text.append(column * kCharactersPerByte, ' ').append(FormatHexPairs(bytes));
        if (format.showCharacters) {
            text.append((format.bytesPerRow - column - count) * kCharactersPerByte, ' ');
            text.append(kColumnGap).append(FormatHexCharacters(bytes));
        }
        text += lineEnd;
        first += count;
    }
    return text;
}

}  // namespace tamsor
