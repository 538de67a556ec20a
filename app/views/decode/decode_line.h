// One line of decode text, "<offset, length, layer> | value", as the decoders and the protocol
// extensions write it. Needs no widget; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor {

// The byte 0xE0 + k in a line's value sets bit k.
enum DecodeLineFlag : std::uint32_t {
    DLF_NOBLANK = 1u << 16,           // no blank before this text when it joins another line
    DLF_MISSINGFIELD = 1u << 17,      // shown with the "Missing Field" icon
    DLF_KEEPPACKETOFFSET = 1u << 18,  // with DLF_PACKETSTART: the packet offset stays as it is
    DLF_NEWGROUP = 1u << 19,          // closes the group of its own layer and starts another
    DLF_LITERAL = 1u << 20,           // holds captured text, so no substring of it has a meaning
    DLF_MALFORMED = 1u << 21,         // shown with the "Malformed" icon
    DLF_MERGE = 1u << 22,             // joins the label of its parent
    DLF_MERGEVALUE = 1u << 23,        // its value alone joins the label of its parent
    DLF_PARENTHEADING = 1u << 24,     // its parent is shown as a heading
    DLF_WIDETEXT = 1u << 25,          // its value is a run of "[00x]" characters
    DLF_APPEND = 1u << 26,            // continues the previous visible line
    DLF_APPENDVALUE = 1u << 27,       // its value alone continues the previous visible line
    DLF_STAYVISIBLE = 1u << 28,       // is still shown after it joined its parent
    DLF_VALUEONLY = 1u << 29,         // is shown without its name
    DLF_PACKETSTART = 1u << 30,       // its parent is the application's message
    DLF_HIDDEN = 1u << 31,
};

struct CDecodeLine {
    bool Has(std::uint32_t anyOf) const { return (flags & anyOf) != 0; }
    bool Covers(std::uint32_t byte) const { return byte >= offset && byte - offset < length; }
    // The text that stands for the line in the tree and in the lines that it joins.
    std::string GetLabel() const;

    std::uint32_t layer = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::string text;
    std::string suffix;  // the labels of merged children
    bool closesLevel = false;
    bool isTopLevel = false;
    bool isMerged = false;
    bool isHeading = false;
};

struct ParsedDecodeText {
    std::vector<CDecodeLine> lines;     // continuations are folded into the line that they continue
    std::vector<std::string> rawLines;  // every line of the text, trimmed and without its flag bytes
};

ParsedDecodeText ParseDecodeText(std::string_view text);

}  // namespace tamsor
