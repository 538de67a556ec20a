#include "engine/calls/merge/call_merge_rule.h"

#include <algorithm>

#include "engine/extension/protocol_attribute.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

namespace {

const CProtocolExtensionManager& Extensions() {
    return CProtocolExtensionManager::Instance();
}

// Of several extensions or fields with one name, the last one counts.
std::optional<int> FindExtensionProtocol(std::string_view name) {
    for (int index = Extensions().GetProtocolCount(); index-- > 0;) {
        if (Extensions().GetProtocol(index)->name == name) {
            return kFirstExtensionProtocol + index;
        }
    }
    return std::nullopt;
}

std::optional<int> FindExtensionField(int protocol, std::string_view name) {
    const int index = protocol - kFirstExtensionProtocol;
    const ExtensionProtocolEntry* entry = Extensions().GetProtocol(index);
    for (int i = entry ? static_cast<int>(entry->attributes.size()) : 0; i-- > 0;) {
        const CProtocolAttribute& attribute = *entry->attributes[i];
        if (attribute.GetName() == name &&
            CAttributeKindVisitor::GetKind(attribute) == AttributeKind::Field) {
            return Extensions().GetAttributeCountBefore(index) + i;
        }
    }
    return std::nullopt;
}

std::string DescribeSide(const MergeRuleSide& side) {
    if (side.GetProtocolName().empty()) {
        return "(" + side.protocolText + " protocol unavailable)";
    }
    const std::string protocol(side.GetProtocolName());
    return side.IsAvailable() ? protocol + "/" + std::string(side.GetEventName())
                              : "(" + protocol + "/" + side.eventText + " unavailable)";
}

}  // namespace

std::optional<int> GetProtocolIdByName(std::string_view name) {
    for (int protocol = 0; protocol < kFirstExtensionProtocol; ++protocol) {
        if (GetFilterProtocolName(static_cast<FilterProtocolId>(protocol)) == name) {
            return protocol;
        }
    }
    return std::nullopt;
}

std::optional<int> GetEventFieldIdByName(int protocol, std::string_view name) {
    const EventField* field = FindEventField(static_cast<FilterProtocolId>(protocol), name);
    return field ? std::optional(static_cast<int>(field->id)) : std::nullopt;
}

MergeMatchType GetMatchTypeByName(std::string_view name) {
    const auto found = std::find(kMergeMatchTypeNames.begin(), kMergeMatchTypeNames.end(), name);
    return found != kMergeMatchTypeNames.end()
               ? static_cast<MergeMatchType>(found - kMergeMatchTypeNames.begin())
               : MergeMatchType::Substring;
}

std::string_view GetMatchTypeName(MergeMatchType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kMergeMatchTypeNames.size() ? kMergeMatchTypeNames[index] : std::string_view();
}

void MergeRuleSide::ResolveNames() {
    protocol = (isExtension ? FindExtensionProtocol : GetProtocolIdByName)(protocolText).value_or(kUnknown);
    event =
        (isExtension ? FindExtensionField : GetEventFieldIdByName)(protocol, eventText).value_or(kUnknown);
}

std::string_view MergeRuleSide::GetProtocolName() const {
    if (isExtension) {
        const ExtensionProtocolEntry* entry = Extensions().GetProtocol(protocol - kFirstExtensionProtocol);
        return entry ? entry->name : std::string_view();
    }
    return protocol < kFirstExtensionProtocol ? GetFilterProtocolName(static_cast<FilterProtocolId>(protocol))
                                              : std::string_view();
}

std::string_view MergeRuleSide::GetEventName() const {
    if (isExtension) {
        const CProtocolAttribute* attribute = GetAttribute();
        return attribute ? attribute->GetName() : std::string_view();
    }
    const EventField* field = FindEventField(static_cast<FilterCriterionId>(event));
    return field ? field->name : std::string_view();
}

const CProtocolAttribute* MergeRuleSide::GetAttribute() const {
    const auto& attributes = Extensions().GetAllAttributes();
    return isExtension && event >= 0 && event < std::ssize(attributes) ? attributes[event] : nullptr;
}

RegExError MergeRuleSide::Compile(CRegExHelper& expression) const {
    return expression.SetExpression(regEx, "$" + regExField);
}

std::string CCallMergeRule::Describe() const {
    return DescribeSide(source) + " = " + std::string(GetMatchTypeName(matchType)) +
           (lutInUse ? " using LUT" : "") + " = " + DescribeSide(destination);
}

void CCallMergeRule::Revalidate() {
    if (source.IsAvailable() && destination.IsAvailable()) {
        return;
    }
    if (!unavailable) {
        inUseAsRead = inUse;
    }
    unavailable = true;
    inUse = false;
}

}  // namespace tamsor
