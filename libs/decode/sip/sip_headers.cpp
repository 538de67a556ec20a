#include "libs/decode/sip/sip_headers.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsor::decode {
namespace {

constexpr ValueName kCompactNames[] = {
    {'a', "Accept-Contact"},
    {'b', "Referred-By"},
    {'c', "Content-Type"},
    {'d', "Request-Disposition"},
    {'e', "Content-Encoding"},
    {'f', "From"},
    {'i', "Call-ID"},
    {'j', "Reject-Contact"},
    {'k', "Supported"},
    {'l', "Content-Length"},
    {'m', "Contact"},
    {'o', "Event"},
    {'r', "Refer-To"},
    {'s', "Subject"},
    {'t', "To"},
    {'u', "Allow-Events"},
    {'v', "Via"},
    {'x', "Session-Expires"},
    {'y', "Identity"},
};

std::string_view LongName(std::string_view name) {
    constexpr std::uint32_t kLowerCaseBit = 0x20;
    return name.size() == 1 ? NameOf(kCompactNames, static_cast<std::uint8_t>(name[0]) | kLowerCaseBit, name)
                            : name;
}

// The bytes at `at` as one number, each lower-cased. Among the characters of tokens only the letters
// differ from another one by the bit 0x20, so an OR per byte makes the compare ignore case.
template <class Word>
constexpr Word LowerCaseWord(std::string_view text, std::size_t at) {
    Word word = 0;
    for (std::size_t index = sizeof(Word); index-- > 0;) {
        word = static_cast<Word>(word << 8 | static_cast<std::uint8_t>(text[at + index]));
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

// Whether a token of the known name's length is that name in any case.
template <class Word>
bool IsNamed(std::string_view token, const KnownWords& known) {
    return LoadedLowerCaseWord<Word>(token.data()) == known.first &&
           LoadedLowerCaseWord<Word>(token.data() + token.size() - sizeof(Word)) == known.last;
}

constexpr KnownWords kTo = WordsOf("to");
constexpr KnownWords kFrom = WordsOf("from");
constexpr KnownWords kCSeq = WordsOf("cseq");
constexpr KnownWords kCallId = WordsOf("call-id");
constexpr KnownWords kContentType = WordsOf("content-type");
constexpr KnownWords kContentLength = WordsOf("content-length");
// The longest, which a longer one would not be sized for above.
static_assert(std::string_view("content-length").size() <= 2 * sizeof(std::uint64_t));

// Every header field of a message is asked, and most are of one of these few kinds, which their lengths
// nearly tell apart: a length leaves at most two names to compare, each by two words.
SipHeaderKind KindOf(std::string_view longName) {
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

// As Trim counts it.
bool IsBlank(char character) {
    return IsWhiteSpace(character);
}

constexpr auto kTokenCharacters = [] {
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

// The name before the colon, without the blanks around it; empty unless it is a token. Every field of
// every message passes here, nearly all of them a name followed at once by the colon.
std::string_view TakeName(std::string_view& text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end && IsBlank(*at)) {
        ++at;
    }
    const char* const start = at;
    while (at != end && IsSipTokenCharacter(*at)) {
        ++at;
    }
    const char* const nameEnd = at;
    while (at != end && IsBlank(*at)) {
        ++at;
    }
    if (nameEnd == start || at == end || *at != ':') {
        return {};
    }
    text = {at + 1, static_cast<std::size_t>(end - at - 1)};
    return {start, static_cast<std::size_t>(nameEnd - start)};
}

// Where the run of token characters from `at` ends. Names are nearly all letters, digits and dashes, which
// are told sixteen bytes at a time; any other token character is walked over.
const char* SkipToken(const char* at, const char* end) {
#if defined(__SSE2__)
    constexpr std::ptrdiff_t kChunk = 16;
    if (end - at >= kChunk) {
        // As signed bytes, x + (0x80 - low) lies below 0x80 + count - 256 exactly for x in [low, low +
        // count).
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
        at += __builtin_ctz(~named);
    }
#endif
    while (at != end && IsSipTokenCharacter(*at)) {
        ++at;
    }
    return at;
}

}  // namespace

std::optional<SipHeader> TakeSipHeader(ByteCursor& cursor) {
    const Bytes bytes = cursor.Rest();
    const char* const begin = reinterpret_cast<const char*>(bytes.data());
    const char* const end = begin + bytes.size();
    // Nearly every field is a name and the colon at once. The name is read first, and the line end is
    // searched for behind it: no token character is a line end, so the name's bytes are read once.
    const char* const nameEnd = SkipToken(begin, end);
    const auto* const lineFeed = FindLineFeed(bytes.subspan(static_cast<std::size_t>(nameEnd - begin)));
    const char* const lineEnd = lineFeed != nullptr ? reinterpret_cast<const char*>(lineFeed) : end;
    const std::size_t taken = static_cast<std::size_t>(lineEnd - begin) + (lineFeed != nullptr ? 1 : 0);
    std::size_t length = static_cast<std::size_t>(lineEnd - begin);
    if (length != 0 && begin[length - 1] == '\r') {
        --length;
    }
    const std::size_t start = cursor.Offset();
    cursor = ByteCursor(bytes.subspan(taken), start + taken);
    std::optional<SipHeader> field;
    if (length == 0) {
        return field;
    }
    SipHeader& header = field.emplace();
    TextLine& line = header.line;
    line = {{begin, length}, {start, taken}};
    for (std::uint8_t next = cursor.Peek(); next == ' ' || next == '\t'; next = cursor.Peek()) {
        const TextLine continuation = TakeLine(cursor);
        line.text = {line.text.data(), continuation.text.data() + continuation.text.size()};
        line.range.length += continuation.range.length;
        header.isFolded = true;
    }
    std::string_view rest = line.text;
    std::string_view name;
    if (nameEnd != begin && nameEnd - begin < static_cast<std::ptrdiff_t>(length) && *nameEnd == ':') {
        name = {begin, static_cast<std::size_t>(nameEnd - begin)};
        rest.remove_prefix(name.size() + 1);
    } else {
        name = TakeName(rest);
    }
    if (!name.empty()) {
        header.name = LongName(name);
        while (!rest.empty() && IsBlank(rest.front())) {
            rest.remove_prefix(1);
        }
        // Trimmed in front already, so only the end is left to trim.
        while (!rest.empty() && IsBlank(rest.back())) {
            rest.remove_suffix(1);
        }
        header.value = rest;
        header.kind = KindOf(header.name);
    }
    return field;
}

std::string_view Unfold(Sink& sink, std::string_view value) {
    if (value.find('\n') == std::string_view::npos) {
        return value;
    }
    std::string unfolded;
    while (!value.empty()) {
        unfolded.append(unfolded.empty() ? "" : " ").append(Trim(TakeUntil(value, '\n')));
    }
    return sink.Keep(std::move(unfolded));
}

void WriteSipHeaderLine(Sink& sink, const SipHeader& header) {
    if (header.name.empty()) {
        sink.Malformed(header.line.range, "Not a header field: ", header.line.text);
    } else if (sink.WantsDetail()) {
        sink.Field(header.line.range, header.name, Unfold(sink, header));
    }
}

bool IsSipTokenCharacter(char character) {
    return kTokenCharacters[static_cast<std::uint8_t>(character)];
}

bool IsSipToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsSipTokenCharacter);
}

}  // namespace tamsor::decode
