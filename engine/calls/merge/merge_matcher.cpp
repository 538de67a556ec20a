#include "engine/calls/merge/merge_matcher.h"

#include <algorithm>

#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/layer.h"

namespace tamsor {

namespace {

using enum FilterCriterionId;

constexpr FilterCriterionId kMediaFields[] = {
    SipMediaEndpoint,   SipSdpIpAddress,     SipSdpPortNumber,  MegacoMediaEndpoint,
    MegacoSdpIpAddress, MegacoSdpPortNumber, MgcpMediaEndpoint, MgcpSdpIpAddress,
    MgcpSdpPortNumber,  H323MediaEndpoint,   H323SdpIpAddress,  H323SdpPortNumber,
};

// Nothing is known about an extension's fields, so any of them may describe media.
bool IsMediaField(const MergeRuleSide& side) {
    return side.isExtension ||
           std::find(std::begin(kMediaFields), std::end(kMediaFields),
                     static_cast<FilterCriterionId>(side.event)) != std::end(kMediaFields);
}

// Empty when the node has no such field. Built-in fields belong to layers, an extension's to its items.
std::string ReadField(const MergeRuleSide& side, const CDecodeNode& node) {
    if (node.IsLayerNode() && !side.isExtension) {
        const CFieldValueEvent event(static_cast<FilterProtocolId>(side.protocol),
                                     static_cast<FilterCriterionId>(side.event), {},
                                     EventOperator::NotApplicable, {}, EventCompareKind::Text);
        return event.Evaluate(static_cast<const CLayer&>(node)) ? event.GetValue() : std::string();
    }
    if (const CProtocolAttribute* attribute = side.GetAttribute(); attribute && !node.IsLayerNode()) {
        const CFieldValueEvent event(*attribute, EventOperator::NotApplicable, {}, EventCompareKind::Text);
        return event.EvaluateItem(node) ? event.GetValue() : std::string();
    }
    return {};
}

std::string ExpectedText(const ActiveMergeRule& rule, const LookupTable& lookupTable,
                         const CDecodeNode& reference) {
    std::string text = ReadField(rule.source, reference);
    if (text.empty() || rule.matchType != MergeMatchType::RegularExpression) {
        return text;
    }
    text = rule.sourceExpression.Merge(text);
    if (text.empty() || !rule.lutInUse) {
        return text;
    }
    const auto translated = lookupTable.find(text);
    return translated != lookupTable.end() ? translated->second : std::string();
}

}  // namespace

bool RulesUseMediaFields(MergeRuleList rules) {
    return std::any_of(rules.begin(), rules.end(), [](const ActiveMergeRule* rule) {
        return IsMediaField(rule->source) || IsMediaField(rule->destination);
    });
}

CMergeMatcher::CMergeMatcher(MergeRuleList rules, const LookupTable& lookupTable,
                             const CDecodeNode& reference) {
    for (const ActiveMergeRule* rule : rules) {
        if (std::string text = ExpectedText(*rule, lookupTable, reference); !text.empty()) {
            expectations_.push_back({rule, std::move(text)});
        }
    }
}

bool CMergeMatcher::EvaluateMergeRules(const CDecodeNode& candidate) const {
    return std::any_of(expectations_.begin(), expectations_.end(),
                       [&](const Expectation& expectation) { return expectation.IsMetBy(candidate); });
}

bool CMergeMatcher::Expectation::IsMetBy(const CDecodeNode& candidate) const {
    const std::string value = ReadField(rule->destination, candidate);
    if (value.empty()) {
        return false;
    }
    switch (rule->matchType) {
    case MergeMatchType::Substring:
        return value.find(text) != std::string::npos;
    case MergeMatchType::ReverseSubstring:
        return text.find(value) != std::string::npos;
    case MergeMatchType::RegularExpression:
        return rule->destinationExpression.Merge(value) == text;
    }
    return false;
}

}  // namespace tamsor
