// The header fields of SIP messages and of the parts of their bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "libs/decode/sink.h"
#include "libs/decode/text_scan.h"

namespace tamsor::decode {

// The header fields that the parsers act on; the others are only shown.
enum class SipHeaderKind : std::uint8_t { Other, To, From, CallId, CSeq, ContentType, ContentLength };

struct SipHeader {
    // The whole field, with its continuation lines.
    TextLine line;
    // The long form, also when the message has the compact one. Empty when the line is no header field.
    std::string_view name;
    // Trimmed, and still folded.
    std::string_view value;
    SipHeaderKind kind = SipHeaderKind::Other;
    // Whether continuation lines follow the first.
    bool isFolded = false;

    bool Is(SipHeaderKind known) const { return kind == known; }
};

// Nothing at the end of the bytes, or at the empty line that ends the headers, which is consumed. Each
// byte of the field is looked at once, save the line ends.
std::optional<SipHeader> TakeSipHeader(ByteCursor& cursor);

// The value on one line. It is valid as long as the sink's records.
std::string_view Unfold(Sink& sink, std::string_view value);
inline std::string_view Unfold(Sink& sink, const SipHeader& header) {
    // A field on one line has no line end inside.
    return header.isFolded ? Unfold(sink, header.value) : header.value;
}

void WriteSipHeaderLine(Sink& sink, const SipHeader& header);
// Writes the header's line, or reports that it is no header field. Every field of every message passes
// here, and only a detail decode or a line that is no field has anything to write.
inline void WriteSipHeader(Sink& sink, const SipHeader& header) {
    if (header.name.empty() || sink.WantsDetail()) {
        WriteSipHeaderLine(sink, header);
    }
}

// The characters that methods and header names are made of.
bool IsSipTokenCharacter(char character);
bool IsSipToken(std::string_view text);

}  // namespace tamsor::decode
