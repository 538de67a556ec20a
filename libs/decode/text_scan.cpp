#include "libs/decode/text_scan.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tamsor::decode {
namespace {

char ToLower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

}  // namespace

std::string_view TakeUntil(std::string_view& text, char separator) {
    const std::string_view taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

bool EqualsIgnoringCaseOfSameSize(std::string_view a, std::string_view b) {
    // Nearly every pair compared is either written alike or differs soon, so the bytes are first
    // compared as written, a word at a time; only a word that differs is looked at letter by letter.
    std::size_t index = 0;
    for (std::uint64_t x = 0, y = 0; index + sizeof x <= a.size(); index += sizeof x) {
        std::memcpy(&x, a.data() + index, sizeof x);
        std::memcpy(&y, b.data() + index, sizeof y);
        if (x != y) {
            break;
        }
    }
    if (std::uint32_t x = 0, y = 0; index + sizeof x <= a.size()) {
        std::memcpy(&x, a.data() + index, sizeof x);
        std::memcpy(&y, b.data() + index, sizeof y);
        index += x == y ? sizeof x : 0;
    }
    for (; index < a.size(); ++index) {
        if (a[index] != b[index] && ToLower(a[index]) != ToLower(b[index])) {
            return false;
        }
    }
    return true;
}

// Lengths, codes and ports of every message are read here; a plain walk over a few digits costs less than
// a general conversion.
std::optional<std::uint32_t> ParseDecimal(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char character : text) {
        const unsigned digit = static_cast<unsigned char>(character) - unsigned{'0'};
        value = value * 10 + digit;
        if (digit > 9 || value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t LeadingDecimal(std::string_view text) {
    std::uint64_t value = 0;
    for (const char character : Trim(text)) {
        const unsigned digit = static_cast<unsigned char>(character) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        value = value * 10 + digit;
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            // Too large a number counts as none.
            return 0;
        }
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace tamsor::decode
