#include "libs/decode/sip/sip_headers.h"

#include <algorithm>
#include <array>
#include <cstring>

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

struct KnownHeader {
    std::string_view lowerCaseName;
    SipHeaderKind kind;
};

// In the order of their lengths.
constexpr KnownHeader kKnownHeaders[] = {
    {"to", SipHeaderKind::To},
    {"from", SipHeaderKind::From},
    {"cseq", SipHeaderKind::CSeq},
    {"call-id", SipHeaderKind::CallId},
    {"content-type", SipHeaderKind::ContentType},
    {"content-length", SipHeaderKind::ContentLength},
};

std::string_view LongName(std::string_view name) {
    constexpr std::uint32_t kLowerCaseBit = 0x20;
    return name.size() == 1 ? NameOf(kCompactNames, static_cast<std::uint8_t>(name[0]) | kLowerCaseBit, name)
                            : name;
}

// The bytes at `at` as one number, each lower-cased as IsTokenNamed does.
template <class Word>
Word LowerCaseWord(std::string_view text, std::size_t at) {
    Word word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word | static_cast<Word>(0x2020202020202020);
}

template <class Word>
bool AreWordsNamed(std::string_view token, std::string_view lowerCase) {
    // The first and the last word of both, which cover names up to two words long.
    const std::size_t last = token.size() - sizeof(Word);
    return LowerCaseWord<Word>(token, 0) == LowerCaseWord<Word>(lowerCase, 0) &&
           LowerCaseWord<Word>(token, last) == LowerCaseWord<Word>(lowerCase, last);
}

// Whether a token is the name, written in lower case, in any case. Among the characters of tokens only
// the letters differ from another one by the bit 0x20, so an OR per byte compares, a word at a time.
bool IsTokenNamed(std::string_view token, std::string_view lowerCase) {
    if (token.size() != lowerCase.size()) {
        return false;
    }
    if (token.size() > 2 * sizeof(std::uint64_t)) {
        return std::equal(token.begin(), token.end(), lowerCase.begin(),
                          [](char x, char y) { return static_cast<char>(x | 0x20) == y; });
    }
    if (token.size() >= sizeof(std::uint64_t)) {
        return AreWordsNamed<std::uint64_t>(token, lowerCase);
    }
    if (token.size() >= sizeof(std::uint32_t)) {
        return AreWordsNamed<std::uint32_t>(token, lowerCase);
    }
    if (token.size() >= sizeof(std::uint16_t)) {
        return AreWordsNamed<std::uint16_t>(token, lowerCase);
    }
    return token.empty() || static_cast<char>(token[0] | 0x20) == lowerCase[0];
}

// The first row of kKnownHeaders whose name has the length; the rows are in the order of their lengths.
constexpr std::size_t kLongestKnownName = 14;
constexpr auto kFirstRowOfLength = [] {
    std::array<std::size_t, kLongestKnownName + 2> rows{};
    rows.fill(std::size(kKnownHeaders));
    for (std::size_t row = std::size(kKnownHeaders); row-- > 0;) {
        rows[kKnownHeaders[row].lowerCaseName.size()] = row;
    }
    return rows;
}();

constexpr bool AreKnownHeadersByLength() {
    for (std::size_t row = 1; row < std::size(kKnownHeaders); ++row) {
        if (kKnownHeaders[row].lowerCaseName.size() < kKnownHeaders[row - 1].lowerCaseName.size() ||
            kKnownHeaders[row].lowerCaseName.size() > kLongestKnownName) {
            return false;
        }
    }
    return true;
}
static_assert(AreKnownHeadersByLength());

// Every header field of a message is asked, and most are of one of these few kinds, which their lengths
// nearly tell apart.
SipHeaderKind KindOf(std::string_view longName) {
    const std::size_t size = std::min(longName.size(), kLongestKnownName + 1);
    for (std::size_t row = kFirstRowOfLength[size];
         row < std::size(kKnownHeaders) && kKnownHeaders[row].lowerCaseName.size() == size; ++row) {
        if (IsTokenNamed(longName, kKnownHeaders[row].lowerCaseName)) {
            return kKnownHeaders[row].kind;
        }
    }
    return SipHeaderKind::Other;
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

}  // namespace

std::optional<SipHeader> TakeSipHeader(ByteCursor& cursor) {
    // Built in place, as the message's every field passes through here.
    std::optional<SipHeader> taken(std::in_place, SipHeader{TakeLine(cursor)});
    SipHeader& header = *taken;
    TextLine& line = header.line;
    if (line.text.empty()) {
        taken.reset();
        return taken;
    }
    for (std::uint8_t next = cursor.Peek(); next == ' ' || next == '\t'; next = cursor.Peek()) {
        const TextLine continuation = TakeLine(cursor);
        line.text = {line.text.data(), continuation.text.data() + continuation.text.size()};
        line.range.length += continuation.range.length;
        header.isFolded = true;
    }
    std::string_view rest = line.text;
    if (const std::string_view name = TakeName(rest); !name.empty()) {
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
    return taken;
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
