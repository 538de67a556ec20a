#include "libs/decode/text_scan.h"

#include <cstring>

namespace tamsor::decode {
namespace {

char ToLower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

}  // namespace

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

}  // namespace tamsor::decode
