#include "app/views/decode/decode_tree.h"

#include "engine/base/text.h"

namespace tamsor {
namespace {

constexpr std::size_t kIndent = 3;

struct OpenGroup {
    std::size_t item;
    std::uint32_t layer;
};

bool Closes(const CDecodeLine& line, const OpenGroup& group) {
    return line.layer < group.layer || (line.Has(DLF_NEWGROUP) && line.layer == group.layer);
}

}  // namespace

CDecodeTree::CDecodeTree(std::string_view decodeText) : parsed_(ParseDecodeText(decodeText)) {
    // Children change their parents (merges, headings, top-level lines), so the first pass only
    // settles the lines and the second gives the tree.
    Build();
    Build();
    for (Item& item : items_) {
        item.label = std::string(Trim(parsed_.lines[item.line].GetLabel()));
    }
}

void CDecodeTree::Build() {
    items_.clear();
    packetOffset_ = 0;
    itemToSelect_.reset();

    std::vector<OpenGroup> open;
    for (std::size_t index = 0; index < parsed_.lines.size(); ++index) {
        CDecodeLine& line = parsed_.lines[index];
        if (line.Has(DLF_HIDDEN)) {
            continue;
        }
        if (line.closesLevel) {
            if (open.empty()) {
                return;
            }
            open.pop_back();
            continue;
        }
        while (!open.empty() && Closes(line, open.back())) {
            open.pop_back();
        }
        const bool nested = !open.empty();
        AddItem(index, nested ? std::optional(open.back().item) : std::nullopt);
        ApplyToParent(line, nested ? &parsed_.lines[items_[open.back().item].line] : nullptr);
        if (line.layer > (nested ? open.back().layer : 0)) {
            open.push_back({items_.size() - 1, line.layer});
        }
    }
}

void CDecodeTree::AddItem(std::size_t line, std::optional<std::size_t> group) {
    const bool topLevel = parsed_.lines[line].isTopLevel;
    const std::size_t index = items_.size();
    Item& item = items_.emplace_back();
    item.line = line;
    if (group && !topLevel) {
        item.parent = group;
        items_[*group].children.push_back(index);
    }
    if (topLevel || !itemToSelect_) {
        itemToSelect_ = index;
    }
}

void CDecodeTree::ApplyToParent(CDecodeLine& line, CDecodeLine* parent) {
    if (!parent) {
        return;
    }
    if (line.Has(DLF_PACKETSTART)) {
        parent->isTopLevel = true;
        if (!line.Has(DLF_KEEPPACKETOFFSET)) {
            packetOffset_ = parent->offset;
        }
    }
    if (line.Has(DLF_MERGE | DLF_MERGEVALUE) && !line.isMerged) {
        parent->suffix += (line.Has(DLF_NOBLANK) ? "" : " ") + line.GetLabel();
        line.isMerged = true;
        if (!line.Has(DLF_STAYVISIBLE)) {
            line.flags |= DLF_HIDDEN;
        }
    }
    if (line.Has(DLF_PARENTHEADING)) {
        parent->isHeading = true;
    }
}

std::optional<std::size_t> CDecodeTree::FindItemByByteOffset(std::uint32_t byte) const {
    for (std::size_t item = items_.size(); item-- > 0;) {
        if (GetLine(item).Covers(byte)) {
            return item;
        }
    }
    return std::nullopt;
}

std::string CDecodeTree::GetDecodeText(std::string_view lineEnd) const {
    struct Pending {
        std::size_t item;
        std::size_t depth;
    };
    std::vector<Pending> pending;
    for (std::size_t item = items_.size(); item-- > 0;) {
        if (!items_[item].parent) {
            pending.push_back({item, 0});
        }
    }
    std::string text;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const Item& item = items_[next.item];
        text.append(next.depth * kIndent, ' ').append(item.label).append(lineEnd);
        for (auto child = item.children.rbegin(); child != item.children.rend(); ++child) {
            pending.push_back({*child, next.depth + 1});
        }
    }
    return text;
}

}  // namespace tamsor
