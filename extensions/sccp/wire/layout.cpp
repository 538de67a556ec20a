#include "extensions/sccp/wire/layout.h"

#include <utility>

namespace tamsor::sccp {

CSccpField CSccpField::Named(ValueTable under303, ValueTable under401) const {
    CSccpField field = *this;
    field.table303 = under303;
    field.table401 = under401;
    return field;
}

CSccpField CSccpField::AtMost(std::uint32_t limit) const {
    CSccpField field = *this;
    field.maximum = limit;
    return field;
}

CSccpField CSccpField::Into(Slot target) const {
    CSccpField field = *this;
    field.slot = target;
    return field;
}

CSccpField CSccpField::Into(Field target) const {
    CSccpField field = Into(SlotOf(target));
    field.attribute = target;
    return field;
}

CSccpField U32(std::string_view name) {
    return {name, CSccpFieldKind::U32, 4};
}

CSccpField U16(std::string_view name) {
    return {name, CSccpFieldKind::U16, 2};
}

CSccpField U8(std::string_view name) {
    return {name, CSccpFieldKind::U8, 1};
}

CSccpField Ipv4(std::string_view name) {
    return {name, CSccpFieldKind::Ipv4Address, 4};
}

CSccpField Text(std::string_view name, std::uint32_t width) {
    return {name, CSccpFieldKind::Text, width};
}

CSccpField Text(std::string_view name, Slot length) {
    return {name, CSccpFieldKind::Text, Width(0, 1, length)};
}

CSccpField Skip(std::uint32_t width) {
    return {{}, CSccpFieldKind::Skip, width};
}

Group::Group(std::string_view name, Width width, Layout body)
    : name(name), endName(name), width(width), body(std::move(body)) {}

Group Group::EndingAs(std::string_view otherName) && {
    endName = otherName;
    return std::move(*this);
}

Group Group::WhenCut(GroupMarkers markers) && {
    cutMarkers = markers;
    return std::move(*this);
}

Repeat::Repeat(std::uint32_t times, Layout body) : minimum(times), body(std::move(body)) {}

Repeat::Repeat(Slot count, Layout body) : count(count), body(std::move(body)) {}

Repeat Repeat::AtLeastOnce() && {
    minimum = 1;
    return std::move(*this);
}

Switch::Switch(Slot selector, std::vector<Case> cases) : Switch(selector, std::move(cases), {}) {}

Switch::Switch(Slot selector, std::vector<Case> cases, Layout otherwise)
    : selector(selector), cases(std::move(cases)), otherwise(std::move(otherwise)) {}

Since401::Since401(Layout body) : body(std::move(body)) {}

InNewerVersions::InNewerVersions(Layout fields) : body(std::move(fields)) {
    for (const LayoutNode& node : body) {
        size += std::get<CSccpField>(node.content).width.base;
    }
}

LayoutNode::LayoutNode(const CSccpField& field) : content(field) {}
LayoutNode::LayoutNode(Group group) : content(std::move(group)) {}
LayoutNode::LayoutNode(Repeat repeat) : content(std::move(repeat)) {}
LayoutNode::LayoutNode(Switch choice) : content(std::move(choice)) {}
LayoutNode::LayoutNode(Since401 fields) : content(std::move(fields)) {}
LayoutNode::LayoutNode(InNewerVersions fields) : content(std::move(fields)) {}
LayoutNode::LayoutNode(Procedure procedure) : content(procedure) {}
LayoutNode::LayoutNode(const LayoutNode& other) = default;
LayoutNode::~LayoutNode() = default;

}  // namespace tamsor::sccp
