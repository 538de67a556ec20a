// The words in which the catalogue describes a message's fields. Layouts are built once and only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "extensions/sccp/wire/captures.h"
#include "extensions/sccp/wire/value_tables.h"

namespace tamsor::sccp {

class LayoutWalker;
struct LayoutNode;
using Layout = std::vector<LayoutNode>;

enum class CSccpFieldKind : std::uint8_t { U32, U16, U8, Text, Ipv4Address, Skip, GroupBegin, GroupEnd };

enum class CSccpFieldStatus : std::uint8_t {
    Ok,
    Short,
    Missing,
    NotTerminated,
    TooLong,
    AboveMaximum,
    NotInTable,
    BytesLeftOver,
    // The header announces a protocol version whose layout the catalogue does not describe (message
    // only, and the line that stands for the bytes that were not decoded).
    NotDescribed,
};

// A number of bytes: `base`, and `factor` times the sum of up to two captured values.
struct Width {
    constexpr Width(std::uint32_t base, std::uint32_t factor = 0, Slot first = Slot::None,
                    Slot second = Slot::None)
        : base(base), factor(factor), first(first), second(second) {}

    std::uint32_t Of(const Captures& captures) const {
        return base + factor * (captures.Get(first) + captures.Get(second));
    }

    std::uint32_t base;
    std::uint32_t factor;
    Slot first;
    Slot second;
};

struct CSccpField {
    // The table that names the value, or one table for each protocol version.
    CSccpField Named(ValueTable table) const { return Named(table, table); }
    CSccpField Named(ValueTable under303, ValueTable under401) const;
    // The greatest value of a number, or the greatest width of a text.
    CSccpField AtMost(std::uint32_t limit) const;
    // Keeps the value for the layout and the rules that follow.
    CSccpField Into(Slot target) const;
    // Keeps the value, and the message answers the attribute with it: a message answers exactly the
    // attributes that its layout names.
    CSccpField Into(Field attribute) const;

    std::string_view name;
    CSccpFieldKind kind;
    Width width;
    ValueTable table303 = ValueTable::None;
    ValueTable table401 = ValueTable::None;
    std::uint32_t maximum = 0;
    Slot slot = Slot::None;
    std::optional<Field> attribute;
};

CSccpField U32(std::string_view name);
CSccpField U16(std::string_view name);
CSccpField U8(std::string_view name);
CSccpField Ipv4(std::string_view name);
CSccpField Text(std::string_view name, std::uint32_t width);
CSccpField Text(std::string_view name, Slot length);
CSccpField Skip(std::uint32_t width);

// What the opening and the closing line of a group show.
struct GroupMarkers {
    std::uint32_t beginWidth;
    std::uint32_t endWidth;
    std::string_view endName;
};

// Fields under a heading. The width is what the heading claims, whatever the fields really take.
struct Group {
    Group(std::string_view name, Width width, Layout body);

    Group EndingAs(std::string_view otherName) &&;
    // What the markers show when the message ends before the value that gives the width.
    Group WhenCut(GroupMarkers markers) &&;

    std::string_view name;
    std::string_view endName;
    Width width;
    std::optional<GroupMarkers> cutMarkers;
    Layout body;
};

struct Repeat {
    Repeat(std::uint32_t times, Layout body);
    Repeat(Slot count, Layout body);

    Repeat AtLeastOnce() &&;

    Slot count = Slot::None;
    std::uint32_t minimum = 0;
    Layout body;
};

// The first case that lists the captured value, or else the last layout.
struct Switch {
    struct Case {
        std::vector<std::uint32_t> values;
        Layout body;
    };

    Switch(Slot selector, std::vector<Case> cases);
    Switch(Slot selector, std::vector<Case> cases, Layout otherwise);

    Slot selector;
    std::vector<Case> cases;
    Layout otherwise;
};

// Fields that version 3.0.3 does not have.
struct Since401 {
    explicit Since401(Layout body);

    Layout body;
};

// What a message of a newer header version is known to hold, and where, when its body (behind the message
// id) takes exactly the bytes of these fields. A Skip stands for bytes that are not decoded; the rest of
// the layout is passed over. Fixed widths only.
struct InNewerVersions {
    explicit InNewerVersions(Layout body);

    Layout body;
    std::uint32_t size = 0;
};

// For what the other nodes cannot say: a function that drives the walker itself.
using Procedure = void (*)(LayoutWalker& walker);

struct LayoutNode {
    // Out of line, because the catalogue would otherwise expand these a thousand times.
    LayoutNode(const CSccpField& field);
    LayoutNode(Group group);
    LayoutNode(Repeat repeat);
    LayoutNode(Switch choice);
    LayoutNode(Since401 fields);
    LayoutNode(InNewerVersions fields);
    LayoutNode(Procedure procedure);
    LayoutNode(const LayoutNode& other);
    ~LayoutNode();

    std::variant<CSccpField, Group, Repeat, Switch, Since401, InNewerVersions, Procedure> content;
};

}  // namespace tamsor::sccp
