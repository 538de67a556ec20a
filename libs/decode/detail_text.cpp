/*
 * Collects the decode text as a flat list of lines, with a stack of the groups now open. A group
 * remembers its heading by index in that list, so lines added later can still widen the heading's
 * byte range or flag it as malformed. OpenGroup and CloseGroup have to be paired, and Render
 * prints the lines in the order they were added.
 */
#include "libs/decode/detail_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tamsor::decode {
namespace {

// Flags are single characters kept in a string; each is added once at most.
void SetFlag(std::string& flags, LineFlag flag) {
    if (flags.find(static_cast<char>(flag)) == std::string::npos) {
        flags += static_cast<char>(flag);
    }
}

// Whether the decode tree would take part of the text for an instruction.
bool HoldsKeyword(std::string_view text) {
    constexpr std::string_view kKeywords[] = {"space", "end of", "packet: ", "----"};
    return std::any_of(std::begin(kKeywords), std::end(kKeywords), [text](std::string_view keyword) {
        return text.find(keyword) != std::string_view::npos;
    });
}

}  // namespace

void DetailText::AddLine(ByteRange range, std::string text, std::optional<LineFlag> flag) {
    Line& line = AddChild(range, CurrentLayer(), std::move(text));
    // Captured text may happen to contain such a keyword, so the line is marked as literal. The
    // packet and end markers made below are meant as instructions and go unmarked.
    if (HoldsKeyword(line.text)) {
        SetFlag(line.flags, LineFlag::Literal);
    }
    if (flag) {
        SetFlag(line.flags, *flag);
    }
    if (flag == LineFlag::Malformed) {
        // The mark must be visible while the groups around the fault are collapsed.
        for (const OpenedGroup& group : groups_) {
            SetFlag(lines_[group.heading].flags, LineFlag::Malformed);
        }
    }
}

void DetailText::OpenGroup(GroupKind kind, std::string name, ByteRange range) {
    // Protocols stand side by side, each with a layer number, and so a colour, of its own.
    const std::uint32_t layer = groups_.empty() ? ++protocolCount_ : CurrentLayer() + 1;
    OpenedGroup group;
    // The index that the heading is about to take, so it must be read before AddChild appends.
    group.heading = lines_.size();
    if (kind == GroupKind::Group) {
        group.closingText = "---- end of group ----";
        Line& heading = AddChild(range, layer, std::move(name));
        if (HoldsKeyword(heading.text)) {
            SetFlag(heading.flags, LineFlag::Literal);
        }
    } else {
        group.closingText = "---- end of packet: " + name + " ----";
        AddChild(range, layer, "---- packet: " + name + " ----");
        // Held back until AddChild adds the next line inside this group, which takes these flags.
        SetFlag(group.firstChildFlags, LineFlag::ParentHeading);
        if (kind == GroupKind::ApplicationProtocol) {
            SetFlag(group.firstChildFlags, LineFlag::PacketStart);
        }
    }
    // Pushed only after the heading was added; otherwise the heading would count as its own first
    // child and take the flags.
    groups_.push_back(std::move(group));
}

// Needs an open group. The closing line has length zero and sits at the end of the heading's range
// as its children have widened it. It bypasses AddChild, so it takes no pending flags; those of a
// group without children are dropped.
void DetailText::CloseGroup() {
    OpenedGroup group = std::move(groups_.back());
    groups_.pop_back();
    const ByteRange range = lines_[group.heading].range;
    const std::uint32_t layer = lines_[group.heading].layer;
    lines_.push_back({{range.End(), 0}, layer, std::move(group.closingText), {}});
}

std::string DetailText::Render() const {
    std::string text;
    for (const Line& line : lines_) {
        char mark[64];
        // Numbers are hexadecimal: offset 14, length 20 and layer 2 give "<e, 14, 2>|  ". The
        // flags follow the text without a separator.
        std::snprintf(mark, sizeof mark, "<%zx, %zx, %x>|  ", line.range.offset, line.range.length,
                      line.layer);
        text.append(mark).append(line.text).append(line.flags) += '\n';
    }
    return text;
}

DetailText::Line& DetailText::AddChild(ByteRange range, std::uint32_t layer, std::string text) {
    std::string flags;
    for (OpenedGroup& group : groups_) {
        ByteRange& covered = lines_[group.heading].range;
        // Only the end can move. A heading at offset 10 with length 4 and a child at 12 with
        // length 6 gives max(14, 18) - 10, so length 8.
        covered.length = std::max(covered.End(), range.End()) - covered.offset;
        flags += std::exchange(group.firstChildFlags, {});
    }
    lines_.push_back({range, layer, std::move(text), std::move(flags)});
    return lines_.back();
}

std::uint32_t DetailText::CurrentLayer() const {
    return groups_.empty() ? 0 : lines_[groups_.back().heading].layer;
}

}  // namespace tamsor::decode
