// Tests messages against one call's start message by a list of merge rules. Lives for one search; the rules
// and the lookup table have to outlive it.
#pragma once

#include <span>

#include "engine/calls/merge/merge_rule_set.h"

namespace tamsor {

class CDecodeNode;

using MergeRuleList = std::span<const ActiveMergeRule* const>;

// Whether messages that only announce media, and start no call, can satisfy one of the rules.
bool RulesUseMediaFields(MergeRuleList rules);

class CMergeMatcher {
public:
    CMergeMatcher(MergeRuleList rules, const LookupTable& lookupTable, const CDecodeNode& reference);

    // False when the reference lacks what the rules look for, so that searching is pointless.
    bool CanMatch() const { return !expectations_.empty(); }
    // Whether any rule ties the candidate to the reference.
    bool EvaluateMergeRules(const CDecodeNode& candidate) const;

private:
    // A rule's source side, worked out once: the text that its destination is compared with.
    struct Expectation {
        const ActiveMergeRule* rule;
        std::string text;

        bool IsMetBy(const CDecodeNode& candidate) const;
    };

    std::vector<Expectation> expectations_;
};

}  // namespace tamsor
