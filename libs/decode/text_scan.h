// What the parsers of text protocols share: lines, words, names and numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "libs/decode/byte_cursor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsor::decode {

struct TextLine {
    // Without the line end, which the range includes.
    std::string_view text;
    ByteRange range;

    // The place of a piece of `text` in the frame.
    ByteRange RangeOf(std::string_view piece) const {
        return {range.offset + static_cast<std::size_t>(piece.data() - text.data()), piece.size()};
    }
};

// The first `wanted` byte in the bytes, or null. Lines and summaries are a few dozen bytes long, so the
// search is a few compares of sixteen bytes at a time, made in place; none reads outside the bytes.
inline const std::uint8_t* FindByte(Bytes bytes, std::uint8_t wanted) {
#if defined(__SSE2__)
    constexpr std::ptrdiff_t kChunk = 16;
    const std::uint8_t* at = bytes.data();
    const std::uint8_t* const end = at + bytes.size();
    if (end - at >= kChunk) {
        const __m128i wantedBytes = _mm_set1_epi8(static_cast<char>(wanted));
        const auto findIn = [&](const std::uint8_t* chunk) {
            return _mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk)), wantedBytes));
        };
        for (; end - at >= kChunk; at += kChunk) {
            if (const int found = findIn(at); found != 0) {
                return at + __builtin_ctz(static_cast<unsigned>(found));
            }
        }
        if (at == end) {
            return nullptr;
        }
        // The last sixteen bytes; those of them already looked at hold no wanted byte.
        const std::uint8_t* const last = end - kChunk;
        const int found = findIn(last);
        return found != 0 ? last + __builtin_ctz(static_cast<unsigned>(found)) : nullptr;
    }
#endif
    return bytes.empty() ? nullptr
                         : static_cast<const std::uint8_t*>(std::memchr(bytes.data(), wanted, bytes.size()));
}

// The first LF in the bytes, or null.
inline const std::uint8_t* FindLineFeed(Bytes bytes) {
    return FindByte(bytes, '\n');
}

// Up to the next LF or CR LF, or to the end. Text parsers take every line of every message here.
inline TextLine TakeLine(ByteCursor& cursor) {
    const std::size_t start = cursor.Offset();
    const Bytes rest = cursor.Rest();
    const auto* const end = FindLineFeed(rest);
    const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - rest.data()) : rest.size();
    const std::size_t taken = end != nullptr ? length + 1 : length;
    std::string_view text = AsText(rest.first(length));
    if (text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    cursor = ByteCursor(rest.subspan(taken), start + taken);
    return {text, {start, taken}};
}

// The bytes that the short-text helpers below take at most.
inline constexpr std::size_t kShortTextSize = 16;

// Copies a text of at most kShortTextSize bytes as two pieces of the widest size that fits, which overlap
// unless the size is a power of two. Summaries are made of a few short names, each copied here, where a
// byte loop or a call to a general copy costs several times as much.
[[gnu::always_inline]] inline void CopyShortText(char* out, std::string_view text) {
    const auto copyOverlapping = [&]<class Word>(Word) {
        Word first = 0;
        Word last = 0;
        std::memcpy(&first, text.data(), sizeof first);
        std::memcpy(&last, text.data() + text.size() - sizeof last, sizeof last);
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + text.size() - sizeof last, &last, sizeof last);
    };
    static_assert(kShortTextSize == 2 * sizeof(std::uint64_t));
    if (text.size() >= sizeof(std::uint64_t)) {
        copyOverlapping(std::uint64_t{});
    } else if (text.size() >= sizeof(std::uint32_t)) {
        copyOverlapping(std::uint32_t{});
    } else if (text.size() >= sizeof(std::uint16_t)) {
        copyOverlapping(std::uint16_t{});
    } else if (text.size() == 1) {
        *out = text.front();
    }
}

// Whether every byte of a text of at most kShortTextSize bytes is printable ASCII, from ' ' to '~'. The
// text is read as at most two words that overlap, each of which is asked for a byte below ' ' and for one
// above '~' at once: a byte with the top bit set counts as above, and the borrows and carries of the sums
// reach a byte only when one before it already answers.
[[gnu::always_inline]] inline bool IsPrintableShortText(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x8080808080808080;
    const auto isPrintable = [](std::uint64_t word) {
        const std::uint64_t below = (word - kOnes * ' ') & ~word & kTops;
        const std::uint64_t above = ((word + kOnes * (0x7F - '~')) | word) & kTops;
        return (below | above) == 0;
    };
    if (text.size() >= sizeof(std::uint64_t)) {
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        std::memcpy(&first, text.data(), sizeof first);
        std::memcpy(&last, text.data() + text.size() - sizeof last, sizeof last);
        return isPrintable(first) && isPrintable(last);
    }
    if (text.size() >= sizeof(std::uint32_t)) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, text.data(), sizeof first);
        std::memcpy(&last, text.data() + text.size() - sizeof last, sizeof last);
        return isPrintable(std::uint64_t{last} << 32 | first);
    }
    // Fewer bytes are read as two that overlap, and the rest of the word is filled with blanks.
    constexpr std::uint64_t kBlankHalf = kOnes * ' ' << 32;
    if (text.size() >= sizeof(std::uint16_t)) {
        std::uint16_t first = 0;
        std::uint16_t last = 0;
        std::memcpy(&first, text.data(), sizeof first);
        std::memcpy(&last, text.data() + text.size() - sizeof last, sizeof last);
        return isPrintable(kBlankHalf | std::uint64_t{last} << 16 | first);
    }
    return text.empty() ||
           isPrintable(kBlankHalf | (kOnes * ' ' & 0xFFFFFF00) | static_cast<std::uint8_t>(text[0]));
}

// Removes from `text`, and returns, what stands before the first `separator`, or all of it.
inline std::string_view TakeUntil(std::string_view& text, char separator) {
    const std::string_view taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}
// The four bytes that Trim and TakeWord count as blanks, by byte: words and trims ask of every byte
// they pass, which one load answers.
inline constexpr auto kWhiteSpace = [] {
    std::array<bool, 256> table{};
    for (const char character : {' ', '\t', '\r', '\n'}) {
        table[static_cast<std::uint8_t>(character)] = true;
    }
    return table;
}();
// A blank as Trim and TakeWord count it.
inline bool IsWhiteSpace(char character) {
    return kWhiteSpace[static_cast<std::uint8_t>(character)];
}
// Removes from `text`, and returns, its first run of characters that are not white space. Words are
// short, and most stand at the start: a plain walk, without a call, beats a search.
inline std::string_view TakeWord(std::string_view& text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end && IsWhiteSpace(*at)) {
        ++at;
    }
    const char* const start = at;
    while (at != end && !IsWhiteSpace(*at)) {
        ++at;
    }
    text = {at, static_cast<std::size_t>(end - at)};
    return {start, static_cast<std::size_t>(at - start)};
}

// Without the white space at either end.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
// Nearly every text that a parser trims has nothing to trim, which is told without a call.
inline std::string_view Trim(std::string_view text) {
    return text.empty() || (!IsWhiteSpace(text.front()) && !IsWhiteSpace(text.back())) ? text
                                                                                       : TrimBlanks(text);
}

bool EqualsIgnoringCaseOfSameSize(std::string_view a, std::string_view b);
// Most texts compared differ in length or at either end, which is told without a call. Two bytes that
// are equal ignoring case are still equal once both have the bit 0x20 set, so a pair that is not is no
// match.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    constexpr char kLowerCaseBit = 0x20;
    const auto differ = [](char x, char y) { return (x | kLowerCaseBit) != (y | kLowerCaseBit); };
    return a.size() == b.size() &&
           (a.empty() || (!differ(a.front(), b.front()) && !differ(a.back(), b.back()) &&
                          EqualsIgnoringCaseOfSameSize(a, b)));
}
inline bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Nothing unless the text is all digits and the number fits. Lengths, codes and ports of every message
// are read here; a plain walk over a few digits costs less than a general conversion.
inline std::optional<std::uint32_t> ParseDecimal(std::string_view text) {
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

// The number that the text starts with, or 0.
inline std::uint32_t LeadingDecimal(std::string_view text) {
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
