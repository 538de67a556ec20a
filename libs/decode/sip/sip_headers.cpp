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

std::string_view LongName(std::string_view name) {
    constexpr std::uint32_t kLowerCaseBit = 0x20;
    return name.size() == 1 ? NameOf(kCompactNames, static_cast<std::uint8_t>(name[0]) | kLowerCaseBit, name)
                            : name;
}

// As Trim counts it.
bool IsBlank(char character) {
    return IsWhiteSpace(character);
}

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

// Where the run of token characters from `at` ends.
const char* SkipToken(const char* at, const char* end) {
    if (end - at >= static_cast<std::ptrdiff_t>(kNameChunk)) {
        at += LeadingNameSize(at);
    }
    while (at != end && IsSipTokenCharacter(*at)) {
        ++at;
    }
    return at;
}

}  // namespace

std::optional<SipHeader> TakeAnySipHeader(ByteCursor& cursor) {
    const Bytes bytes = cursor.Rest();
    // The empty line that ends the headers of every message.
    if (const std::size_t end = bytes.size() >= 1 && bytes[0] == '\n'                       ? 1
                                : bytes.size() >= 2 && bytes[0] == '\r' && bytes[1] == '\n' ? 2
                                                                                            : 0;
        end != 0) {
        cursor = ByteCursor(bytes.subspan(end), cursor.Offset() + end);
        return std::nullopt;
    }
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

}  // namespace tamsor::decode
