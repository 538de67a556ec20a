#include "libs/decode/sip/sip_headers.h"

#include <algorithm>
#include <array>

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
    std::string_view name;
    SipHeaderKind kind;
};

constexpr KnownHeader kKnownHeaders[] = {
    {"To", SipHeaderKind::To},
    {"From", SipHeaderKind::From},
    {"Call-ID", SipHeaderKind::CallId},
    {"CSeq", SipHeaderKind::CSeq},
    {"Content-Type", SipHeaderKind::ContentType},
    {"Content-Length", SipHeaderKind::ContentLength},
};

std::string_view LongName(std::string_view name) {
    constexpr std::uint32_t kLowerCaseBit = 0x20;
    return name.size() == 1 ? NameOf(kCompactNames, static_cast<std::uint8_t>(name[0]) | kLowerCaseBit, name)
                            : name;
}

// Every header field of a message is asked, and few are of these kinds: their lengths tell nearly all
// of the others apart before a comparison.
SipHeaderKind KindOf(std::string_view longName) {
    for (const KnownHeader& known : kKnownHeaders) {
        if (known.name.size() == longName.size() && (known.name[0] | 0x20) == (longName[0] | 0x20) &&
            EqualsIgnoringCaseOfSameSize(known.name, longName)) {
            return known.kind;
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

// The name before the colon, without the blanks around it; empty unless it is a token.
std::string_view TakeName(std::string_view& text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    const std::size_t start = at;
    while (at < text.size() && IsSipTokenCharacter(text[at])) {
        ++at;
    }
    const std::size_t end = at;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    if (end == start || at == text.size() || text[at] != ':') {
        return {};
    }
    const std::string_view name = text.substr(start, end - start);
    text.remove_prefix(at + 1);
    return name;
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
    while (cursor.Peek() == ' ' || cursor.Peek() == '\t') {
        const TextLine continuation = TakeLine(cursor);
        line.text = {line.text.data(), continuation.text.data() + continuation.text.size()};
        line.range.length += continuation.range.length;
        header.isFolded = true;
    }
    std::string_view rest = line.text;
    if (const std::string_view name = TakeName(rest); !name.empty()) {
        header.name = LongName(name);
        // The blank behind the colon would keep every value from the short way through Trim.
        while (!rest.empty() && IsBlank(rest.front())) {
            rest.remove_prefix(1);
        }
        header.value = Trim(rest);
        header.kind = KindOf(header.name);
    }
    return taken;
}

std::string_view Unfold(Sink& sink, const SipHeader& header) {
    // A field on one line has no line end inside.
    return header.isFolded ? Unfold(sink, header.value) : header.value;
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

void WriteSipHeader(Sink& sink, const SipHeader& header) {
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
