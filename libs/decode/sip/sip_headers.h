// The header fields of SIP messages and of the parts of their bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "libs/decode/sink.h"
#include "libs/decode/sip/sip_header_names.h"
#include "libs/decode/text_scan.h"

namespace tamsor::decode {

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

// Nothing at the end of the bytes, or at the empty line that ends the headers, which is consumed. The
// name's bytes are read once, and the line end is searched for behind it.
std::optional<SipHeader> TakeAnySipHeader(ByteCursor& cursor);

// The same. Nearly every field of a message is a long name of letters, digits and dashes, the colon at
// once and a value on one line, which is taken here without a call; any other goes to TakeAnySipHeader.
[[gnu::always_inline]] inline std::optional<SipHeader> TakeSipHeader(ByteCursor& cursor) {
    const Bytes bytes = cursor.Rest();
    if (bytes.size() > kNameChunk) {
        const char* const begin = reinterpret_cast<const char*>(bytes.data());
        const std::size_t nameSize = LeadingNameSize(begin);
        // A name of one letter is a compact form, which takes a table.
        if (nameSize > 1 && nameSize < kNameChunk && begin[nameSize] == ':') {
            const Bytes afterName = bytes.subspan(nameSize + 1);
            const auto* const lineFeed = FindLineFeed(afterName);
            const std::size_t taken =
                lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - bytes.data()) + 1 : bytes.size();
            const bool isFolded = taken < bytes.size() && (bytes[taken] == ' ' || bytes[taken] == '\t');
            if (!isFolded) {
                const std::size_t start = cursor.Offset();
                std::size_t length = lineFeed != nullptr ? taken - 1 : taken;
                if (begin[length - 1] == '\r') {
                    --length;
                }
                const char* valueStart = begin + nameSize + 1;
                const char* valueEnd = begin + length;
                // Nearly every value stands behind one blank, which is told without a walk.
                if (valueEnd - valueStart >= 2 && valueStart[0] == ' ' && !IsWhiteSpace(valueStart[1])) {
                    ++valueStart;
                } else {
                    while (valueStart != valueEnd && IsWhiteSpace(*valueStart)) {
                        ++valueStart;
                    }
                }
                while (valueEnd != valueStart && IsWhiteSpace(valueEnd[-1])) {
                    --valueEnd;
                }
                cursor = ByteCursor(bytes.subspan(taken), start + taken);
                const std::string_view name(begin, nameSize);
                return SipHeader{{{begin, length}, {start, taken}},
                                 name,
                                 {valueStart, static_cast<std::size_t>(valueEnd - valueStart)},
                                 KindOf(name)};
            }
        }
    }
    return TakeAnySipHeader(cursor);
}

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

}  // namespace tamsor::decode
