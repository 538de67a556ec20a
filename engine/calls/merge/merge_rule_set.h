// The merge rules and lookup-table entries that are in use, compiled for a search. A plain value.
#pragma once

#include <map>
#include <vector>

#include "engine/calls/merge/call_merge_rule.h"

namespace tamsor {

// From a value of one call leg to the value expected on the other.
using LookupTable = std::map<std::string, std::string, std::less<>>;

struct ActiveMergeRule : CCallMergeRule {
    CRegExHelper sourceExpression;
    CRegExHelper destinationExpression;
};

class CMergeRuleSet {
public:
    // The set that call flows are built with, which the call-merge map replaces. Interface thread only.
    static CMergeRuleSet& Instance();

    // A rule that is not in use is left out.
    void AddRule(const CCallMergeRule& rule);
    void ClearRules() { rules_.clear(); }
    std::size_t GetRuleCount() const { return rules_.size(); }

    // The rules with this source or this destination, in order; kAnyMergeProtocol selects them all. The
    // pointers last until the rules change.
    std::vector<const ActiveMergeRule*> GetRulesForProtocols(int source, int destination) const;

    LookupTable lookupTable;

private:
    std::vector<ActiveMergeRule> rules_;
};

}  // namespace tamsor
