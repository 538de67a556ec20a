#include "engine/calls/merge/merge_rule_set.h"

namespace tamsor {

CMergeRuleSet& CMergeRuleSet::Instance() {
    static CMergeRuleSet inForce;
    return inForce;
}

void CMergeRuleSet::AddRule(const CCallMergeRule& rule) {
    if (!rule.inUse) {
        return;
    }
    ActiveMergeRule active{rule, {}, {}};
    if (rule.matchType == MergeMatchType::RegularExpression) {
        rule.source.Compile(active.sourceExpression);
        rule.destination.Compile(active.destinationExpression);
    }
    rules_.push_back(std::move(active));
}

std::vector<const ActiveMergeRule*> CMergeRuleSet::GetRulesForProtocols(int source, int destination) const {
    const bool any = source == kAnyMergeProtocol || destination == kAnyMergeProtocol;
    std::vector<const ActiveMergeRule*> selected;
    for (const ActiveMergeRule& rule : rules_) {
        if (any || rule.source.protocol == source || rule.destination.protocol == destination) {
            selected.push_back(&rule);
        }
    }
    return selected;
}

}  // namespace tamsor
