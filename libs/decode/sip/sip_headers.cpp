#include "libs/decode/sip/sip_headers.h"

#include <algorithm>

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

}  // namespace

std::optional<SipHeader> TakeSipHeader(ByteCursor& cursor) {
    TextLine line = TakeLine(cursor);
    if (line.text.empty()) {
        return std::nullopt;
    }
    while (cursor.Peek() == ' ' || cursor.Peek() == '\t') {
        const TextLine continuation = TakeLine(cursor);
        line.text = {line.text.data(), continuation.text.data() + continuation.text.size()};
        line.range.length += continuation.range.length;
    }
    const std::size_t colon = line.text.find(':');
    const std::string_view name = Trim(line.text.substr(0, colon));
    if (colon == std::string_view::npos || !IsSipToken(name)) {
        return SipHeader{line};
    }
    return SipHeader{line, LongName(name), Trim(line.text.substr(colon + 1))};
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
        sink.Field(header.line.range, header.name, Unfold(sink, header.value));
    }
}

bool IsSipTokenCharacter(char character) {
    constexpr std::string_view kMarks = "-.!%*_+`'~";
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || kMarks.find(character) != std::string_view::npos;
}

bool IsSipToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsSipTokenCharacter);
}

}  // namespace tamsor::decode
