// The tree that the lines of one decode text form. A plain value that needs no widget; any thread.
#pragma once

#include <optional>

#include "app/views/decode/decode_line.h"

namespace tamsor {

class CDecodeTree {
public:
    // Items are numbered in line order, so a parent comes before its children.
    struct Item {
        std::size_t line = 0;
        std::optional<std::size_t> parent;
        std::vector<std::size_t> children;
        std::string label;
    };

    CDecodeTree() = default;
    explicit CDecodeTree(std::string_view decodeText);

    const std::vector<Item>& GetItems() const { return items_; }
    const CDecodeLine& GetLine(std::size_t item) const { return parsed_.lines[items_[item].line]; }
    const std::vector<std::string>& GetRawLines() const { return parsed_.rawLines; }
    // Where the application's message starts in the frame; 0 when no line says.
    std::uint32_t GetPacketOffset() const { return packetOffset_; }
    std::optional<std::size_t> GetItemToSelect() const { return itemToSelect_; }

    // The last item whose bytes hold this one, which is the most specific.
    std::optional<std::size_t> FindItemByByteOffset(std::uint32_t byte) const;
    // The whole tree, indented by three blanks a level.
    std::string GetDecodeText(std::string_view lineEnd) const;

private:
    void Build();
    void AddItem(std::size_t line, std::optional<std::size_t> group);
    void ApplyToParent(CDecodeLine& line, CDecodeLine* parent);

    ParsedDecodeText parsed_;
    std::vector<Item> items_;
    std::uint32_t packetOffset_ = 0;
    std::optional<std::size_t> itemToSelect_;
};

}  // namespace tamsor
