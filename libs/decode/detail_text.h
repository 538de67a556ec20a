#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libs/decode/byte_cursor.h"

namespace tamsor::decode {

// Bytes within a decode line that tell the decode tree how to show it.
enum class LineFlag : std::uint8_t {
    MissingField = 0xF1,
    Literal = 0xF4,
    Malformed = 0xF5,
    ParentHeading = 0xF8,
    Append = 0xFA,
    PacketStart = 0xFE,
};

enum class GroupKind { Group, Protocol, ApplicationProtocol };

// Collects the lines of a detail decode and writes them as the decode tree reads them:
// "<offset, length, layer>|  text", flag bytes last. Parsers reach it through the Sink.
class DetailText {
public:
    void AddLine(ByteRange range, std::string text, std::optional<LineFlag> flag = std::nullopt);
    // The heading's range grows to cover every line inside the group.
    void OpenGroup(GroupKind kind, std::string name, ByteRange range);
    void CloseGroup();

    // The layer number that the next protocol would get.
    std::uint32_t NextLayer() const { return protocolCount_ + 1; }
    std::string Render() const;

private:
    struct Line {
        ByteRange range;
        std::uint32_t layer = 0;
        std::string text;
        std::string flags;
    };
    struct OpenedGroup {
        std::size_t heading = 0;
        std::string closingText;
        std::string firstChildFlags;
    };

    Line& AddChild(ByteRange range, std::uint32_t layer, std::string text);
    std::uint32_t CurrentLayer() const;

    std::vector<Line> lines_;
    std::vector<OpenedGroup> groups_;
    std::uint32_t protocolCount_ = 0;
};

}  // namespace tamsor::decode
