// The conditions that filters, triggers, watches and call-merge rules offer, with their display names.
#pragma once

#include <span>
#include <string_view>

#include "engine/layers/filter/filter_criterion.h"

namespace tamsor {

struct EventField {
    FilterProtocolId protocol;
    FilterCriterionId id;
    std::string_view name;
    EventOperator defaultOperator;
    std::string_view defaultText;

    constexpr bool HasValue() const { return defaultOperator == EventOperator::EqualTo; }
};

// In the order of the dialogs. A row's position is not its id: "IP Packets" leads its group.
std::span<const EventField> EventFieldTable();

// Null when there is no such row.
const EventField* FindEventField(FilterCriterionId id);
const EventField* FindEventField(FilterProtocolId protocol, std::string_view name);

// Empty for a value without a name.
std::string_view GetFilterProtocolName(FilterProtocolId protocol);
std::string_view GetOperatorName(EventOperator eventOperator);
std::string_view GetTriggerActionName(TriggerAction action);

}  // namespace tamsor
