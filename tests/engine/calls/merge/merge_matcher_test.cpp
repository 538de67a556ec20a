/*
 * Checks the comparison behind call merging from the bottom up: the regular expression helper, the
 * lookup of names, and then whole rules. Side builds one half of a rule from texts and resolves
 * them, and Ties puts the rule into a set of its own and asks a matcher whether a candidate layer
 * ties to a reference layer. No capture or call flow is involved, as the layers are made up from
 * field values.
 */
#include "engine/calls/merge/merge_matcher.h"

#include <gtest/gtest.h>

#include "tests/support/engine/field_layer.h"
#include "tests/support/engine/installed_extension.h"

namespace tamsor {
namespace {

using enum MergeMatchType;

// Each side gets the expression, though only RegularExpression rules depend on it: group 1 turns
// "ext100" into "100".
MergeRuleSide Side(const char* protocol, const char* field, bool isExtension = false) {
    MergeRuleSide side{.isExtension = isExtension,
                       .regEx = R"((\d+))",
                       .regExField = "1",
                       .protocolText = protocol,
                       .eventText = field};
    side.ResolveNames();
    return side;
}

bool Ties(const CCallMergeRule& rule, const CDecodeNode& reference, const CDecodeNode& candidate) {
    // The set is local, so no rule outlives the call, and it stays alive until the matcher has
    // used the rules taken from it.
    CMergeRuleSet set;
    set.AddRule(rule);
    const auto rules = set.GetRulesForProtocols(kAnyMergeProtocol, kAnyMergeProtocol);
    return CMergeMatcher(rules, {{"100", "5551234"}}, reference).EvaluateMergeRules(candidate);
}

TEST(RegExHelperTest, FormatTakesOneDigitAndAppliesToEveryMatch) {
    CRegExHelper helper;
    EXPECT_EQ(helper.SetExpression("(", "$1"), RegExError::BadExpression);
    EXPECT_EQ(helper.SetExpression(R"(x(\d))", "$1"), RegExError::None);
    EXPECT_EQ(helper.SetExpression(R"(x(\d))", "$2"), RegExError::BadGroup);
    // Only one digit follows the dollar sign, so "$12" is group 1 and then a literal 2: "x7" gives
    // "72" and "x9" gives "92". The remaining signs are copied as they are, and the unmatched " 8
    // " is dropped.
    EXPECT_EQ(helper.SetExpression(R"(x(\d))", R"($12(?\$&))"), RegExError::None);
    EXPECT_EQ(helper.Merge("x7 8 x9"), R"(72(?\$&)92(?\$&))");

    helper.SetExpression("(a*)*b", "$0");
    EXPECT_EQ(helper.Merge(std::string(5000, 'a')), "") << "a match that is too complex is no match";
}

TEST(MergeRuleNamesTest, NamesAreExactAndFieldsAreNumberedByTheirIds) {
    EXPECT_EQ(GetProtocolIdByName("Corvomux"), 12);
    EXPECT_EQ(GetProtocolIdByName("n/a"), std::nullopt);
    EXPECT_EQ(GetProtocolIdByName("sip"), std::nullopt);
    EXPECT_EQ(GetEventFieldIdByName(0, "Source Address"),
              static_cast<int>(FilterCriterionId::IpSourceAddress));
    EXPECT_EQ(GetMatchTypeByName("Reverse Substring"), ReverseSubstring);
    // An unknown name falls back to Substring here, where the lookups above return nothing.
    EXPECT_EQ(GetMatchTypeByName("regular expression"), Substring);
}

TEST(MergeMatcherTest, ComparesTheTwoFieldsAsTheRuleSays) {
    // An empty field ties to nothing, although an empty text is part of any other. Regular
    // expressions must give equal results, so "100" does not tie to "1001", and two sides without
    // a match do not tie either.
    const struct {
        MergeMatchType type;
        // With the table, "ext100" gives "100", which is replaced by "5551234" before comparing.
        // "200" has no entry, so that row fails even though both sides give "200".
        bool lutInUse;
        const char* called;
        const char* to;
        bool tied;
    } cases[] = {
        {Substring, false, "5551234", "sip:5551234@gw", true},
        {Substring, false, "15551234", "5551234", false},
        {ReverseSubstring, false, "15551234", "5551234", true},
        {Substring, false, "", "5551234", false},
        {ReverseSubstring, false, "5551234", "", false},
        {RegularExpression, false, "ext100", "sip:100@gw", true},
        {RegularExpression, false, "ext100", "sip:1001@gw", false},
        {RegularExpression, false, "no digits", "none either", false},
        {RegularExpression, true, "ext100", "sip:5551234@gw", true},
        {RegularExpression, true, "ext200", "sip:200@gw", false},
    };
    for (const auto& each : cases) {
        const CCallMergeRule rule{true, Side("ISDN", "Called Party Number"), each.type, Side("SIP", "To"),
                                  each.lutInUse};
        EXPECT_EQ(Ties(rule, test::FieldLayer{{FilterCriterionId::IsdnCalledPartyNumber, each.called}},
                       test::FieldLayer{{FilterCriterionId::SipTo, each.to}}),
                  each.tied)
            << each.called << " and " << each.to;
    }
}

TEST(MergeMatcherTest, ExtensionFieldsAreReadFromItems) {
    // Installed before the rule is built, because Side resolves the name "Fake" at once.
    test::InstalledExtension extension;
    const CCallMergeRule rule{true, Side("Fake", "Number", true), Substring, Side("SIP", "To")};
    const test::FieldLayer invite{{FilterCriterionId::SipTo, "sip:42@gw"}};
    EXPECT_EQ(rule.Describe(), "Fake/Number = Substring = SIP/To");
    EXPECT_TRUE(Ties(rule, test::FakeItem(extension.protocol, "42"), invite));
    EXPECT_FALSE(Ties(rule, test::FakeItem(extension.protocol, "43"), invite));
    // The destination field is there, but the reference has no item to read the source number
    // from.
    EXPECT_FALSE(Ties(rule, invite, invite));
}

}  // namespace
}  // namespace tamsor
