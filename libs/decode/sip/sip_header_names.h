// The names of SIP header fields as the parsers tell them: where a name ends, and which of the fields that
// the parsers act on it is. Every field of every message is asked both, so they are inline.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsor::decode {

// The header fields that the parsers act on; the others are only shown.
enum class SipHeaderKind : std::uint8_t { Other, To, From, CallId, CSeq, ContentType, ContentLength };

// The characters that methods and header names are made of.
inline constexpr auto kTokenCharacters = [] {
    std::array<bool, 256> table{};
    for (const char character : std::string_view("-.!%*_+`'~")) {
        table[static_cast<std::uint8_t>(character)] = true;
    }
    for (int character = 0; character < 256; ++character) {
        table[character] = table[character] || (character >= 'a' && character <= 'z') ||
                           (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9');
    }
    return table;
}();
inline bool IsSipTokenCharacter(char character) {
    return kTokenCharacters[static_cast<std::uint8_t>(character)];
}
inline bool IsSipToken(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char character : text) {
        if (!IsSipTokenCharacter(character)) {
            return false;
        }
    }
    return true;
}

// The bytes that LeadingNameSize reads, all of which must be there.
inline constexpr std::size_t kNameChunk = 16;

// How many of the sixteen bytes at `at` are letters, digits and dashes before any other byte. Names are
// nearly all made of these; the other token characters are left to a walk.
inline std::size_t LeadingNameSize(const char* at) {
#if defined(__SSE2__)
    // As signed bytes, x + (0x80 - low) lies below 0x80 + count - 256 exactly for x in [low, low + count).
    const auto isInRange = [](__m128i bytes, char low, int count) {
        return _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low))),
                              _mm_set1_epi8(static_cast<char>(0x80 + count)));
    };
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i letters = isInRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26);
    const __m128i digits = isInRange(bytes, '0', 10);
    const __m128i dashes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
    const auto named =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, digits), dashes)));
    // The bits above the sixteenth are set in the complement, so it is never zero.
    return static_cast<std::size_t>(__builtin_ctz(~named));
#else
    std::size_t size = 0;
    while (size < kNameChunk && ((static_cast<unsigned char>(at[size] | 0x20) - 'a' < 26U) ||
                                 static_cast<unsigned char>(at[size]) - '0' < 10U || at[size] == '-')) {
        ++size;
    }
    return size;
#endif
}

namespace sip_names {

// The bytes at `at` as one number, each lower-cased, in the order a load from memory gives them. Among
// the characters of tokens only the letters differ from another one by the bit 0x20, so an OR per byte
// makes the compare ignore case.
template <class Word>
constexpr Word LowerCaseWord(std::string_view text, std::size_t at) {
    constexpr bool kLittleEndian = std::endian::native == std::endian::little;
    Word word = 0;
    for (std::size_t index = 0; index < sizeof(Word); ++index) {
        const std::size_t place = kLittleEndian ? sizeof(Word) - 1 - index : index;
        word = static_cast<Word>(word << 8 | static_cast<std::uint8_t>(text[at + place]));
    }
    return word | static_cast<Word>(0x2020202020202020);
}
template <class Word>
Word LoadedLowerCaseWord(const char* text) {
    Word word = 0;
    std::memcpy(&word, text, sizeof word);
    return word | static_cast<Word>(0x2020202020202020);
}

// A known name as the two words, lower-cased, that cover it: the first and the last that it holds, of
// the widest size that fits. They overlap for names shorter than two words.
struct KnownWords {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

constexpr KnownWords WordsOf(std::string_view name) {
    if (name.size() >= sizeof(std::uint64_t)) {
        return {LowerCaseWord<std::uint64_t>(name, 0),
                LowerCaseWord<std::uint64_t>(name, name.size() - sizeof(std::uint64_t))};
    }
    if (name.size() >= sizeof(std::uint32_t)) {
        return {LowerCaseWord<std::uint32_t>(name, 0),
                LowerCaseWord<std::uint32_t>(name, name.size() - sizeof(std::uint32_t))};
    }
    return {LowerCaseWord<std::uint16_t>(name, 0), LowerCaseWord<std::uint16_t>(name, name.size() - 2)};
}

// Whether a token of the known name's length is that name in any case. The words are in the byte order
// of the machine on both sides, as the known ones are made here and the token's are loaded.
template <class Word>
bool IsNamed(std::string_view token, const KnownWords& known) {
    return LoadedLowerCaseWord<Word>(token.data()) == known.first &&
           LoadedLowerCaseWord<Word>(token.data() + token.size() - sizeof(Word)) == known.last;
}

inline constexpr KnownWords kTo = WordsOf("to");
inline constexpr KnownWords kFrom = WordsOf("from");
inline constexpr KnownWords kCSeq = WordsOf("cseq");
inline constexpr KnownWords kCallId = WordsOf("call-id");
inline constexpr KnownWords kContentType = WordsOf("content-type");
inline constexpr KnownWords kContentLength = WordsOf("content-length");
// The longest, which a longer one would not be sized for above.
static_assert(std::string_view("content-length").size() <= 2 * sizeof(std::uint64_t));

}  // namespace sip_names

// The kind of a field by its long name. Most fields are of one of these few kinds, which their lengths
// nearly tell apart: a length leaves at most two names to compare, each by two words.
[[gnu::always_inline]] inline SipHeaderKind KindOf(std::string_view longName) {
    using namespace sip_names;
    switch (longName.size()) {
    case 2:
        return IsNamed<std::uint16_t>(longName, kTo) ? SipHeaderKind::To : SipHeaderKind::Other;
    case 4:
        return IsNamed<std::uint32_t>(longName, kFrom)   ? SipHeaderKind::From
               : IsNamed<std::uint32_t>(longName, kCSeq) ? SipHeaderKind::CSeq
                                                         : SipHeaderKind::Other;
    case 7:
        return IsNamed<std::uint32_t>(longName, kCallId) ? SipHeaderKind::CallId : SipHeaderKind::Other;
    case 12:
        return IsNamed<std::uint64_t>(longName, kContentType) ? SipHeaderKind::ContentType
                                                              : SipHeaderKind::Other;
    case 14:
        return IsNamed<std::uint64_t>(longName, kContentLength) ? SipHeaderKind::ContentLength
                                                                : SipHeaderKind::Other;
    default:
        return SipHeaderKind::Other;
    }
}

}  // namespace tamsor::decode
