/*
 * Checks the functions behind the settings dialogs without opening a window: reading numbers,
 * estimating sizes, validating rows, and converting between stored settings and what the pages
 * show. Most tests pass literal input and compare the result or the exact message. A few depend on
 * the order of calls, because the naming rules are split before they are joined and a combo cell
 * remembers its last match.
 */
#include <gmock/gmock.h>

#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/dialogs/advanced_preferences_page.h"
#include "app/settings/dialogs/call_merge_dialog.h"
#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/settings/dialogs/ext_protocol_options.h"
#include "app/settings/dialogs/filter_dialogs.h"
#include "app/settings/dialogs/font_selector.h"
#include "app/settings/dialogs/media_pages.h"
#include "app/settings/dialogs/naming_map_dialog.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/dialogs/view_preference_pages.h"

namespace tamsor {
namespace {

TEST(SettingsLogicTest, NumbersAreReadLikeTheEditsTypeThem) {
    // Leading blanks are skipped and reading stops at the first character that does not belong to
    // a whole number, so "1.5" gives 1. Text without leading digits gives 0 and not an error.
    const std::pair<const char*, std::int64_t> cases[] = {{"  42abc", 42}, {"abc", 0}, {"", 0},
                                                          {"-81", -81},    {"1.5", 1}, {"65544", 65544}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadDecimal(text), value) << text;
    }
    EXPECT_GT(ReadDecimal("99999999999999999999999"), 0) << "saturates instead of wrapping";
    // Values outside the unsigned 32-bit range go to its nearest end: -5 becomes 0, and
    // 4294967296, one past the maximum, becomes 4294967295.
    EXPECT_EQ(ReadUnsigned("-5"), 0u);
    EXPECT_EQ(ReadUnsigned("4294967296"), 4294967295u);
}

TEST(SettingsLogicTest, CaptureEstimatesCountFullFramesAndNeverShowLessThanOneMegabyte) {
    EXPECT_EQ(EstimateMemoryMb(1000), 1u);
    EXPECT_EQ(EstimateMemoryMb(0), 1u);
    EXPECT_EQ(EstimateDiskMb(1'000'000, 1000), 1442u);
    // The floor of one megabyte applies to the memory estimate only. Here the second count exceeds
    // the first, and the disk estimate is 0 instead of wrapping to a huge unsigned number.
    EXPECT_EQ(EstimateDiskMb(1000, 2000), 0u);
    EXPECT_GE(GetInMemoryFrameLimit(), 1'300'000u);
}

TEST(SettingsLogicTest, EModelTextsAreCheckedBeforeTheyAreNarrowed) {
    std::vector<QString> texts;
    for (const EModelRow& row : EModelRows()) {
        // Each row starts at its own minimum, so the whole set is valid, ends of the ranges
        // included, and later failures come only from the texts replaced below.
        texts.push_back(QString::number(row.minimum));
    }
    EXPECT_EQ(CheckEModelTexts(texts), "");
    texts[0] = "1.5";
    EXPECT_EQ(CheckEModelTexts(texts), "") << "a fraction is taken as its whole part";
    // 65544 is 65536 + 8, so a check made after the cut would see 8 and accept it for the range 0
    // to 18.
    texts[0] = "65544";  // 8 once cut to 16 bits
    // Reading just the leading digit would give 1, which fits -5 to 14. The row is expected in the
    // message, so the text must not be cut at the "e".
    texts[1] = "1e3";
    texts[10] = "-81";
    // One line per failing row, in row order. The tabs and spaces are compared too, so changing
    // the alignment of a label breaks this test.
    EXPECT_EQ(CheckEModelTexts(texts),
              "Send Loudness Rating\t\t\t\tValid Range: 0 ... 18 \n"
              "Receive Loudness Rating\t\t\t\tValid Range: -5 ... 14\n"
              "Circuit Noise referred to 0 dBr-point\t\t\tValid Range:  -80 ... -40\n");
    EXPECT_EQ(EModelRows()[2].minimum, 13) << "the sidetone row keeps the listener rating's range";
}

TEST(SettingsLogicTest, TriggerLimitsAreStoredAsTheTabTakesThem) {
    struct Case {
        TriggerLimitInput input;
        TriggerLimits stored;
    };
    constexpr auto kNone = TriggerLimits::kUnlimited;
    // Traced by case: 60000 is capped at 50000; -3 rises to 0, while a second number of 0 means
    // unlimited but a third of 0 stays 0; a set first flag overrides 500, and -1 as the third
    // number means unlimited; a set second flag overrides 7.
    const Case cases[] = {
        {{60000, 10, false, 3, false}, {50000, 10, 3}},
        {{-3, 0, false, 0, false}, {0, kNone, 0}},
        {{100, 500, true, -1, false}, {100, kNone, kNone}},
        {{100, 500, false, 7, true}, {100, 500, kNone}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreTriggerLimits(c.input), c.stored) << c.input.preTrigger;
    }
}

TEST(SettingsLogicTest, BpfTextBecomesOneLine) {
    // Each line break becomes one space, whichever form it has. "\r\n" counts as a single break,
    // and the lone "\r" at the end leaves a trailing space.
    EXPECT_EQ(JoinBpfLines("udp port 5060\r\nor\ntcp port 1720\r"), "udp port 5060 or tcp port 1720 ");
}

TEST(SettingsLogicTest, MergeExpressionTestShowsTheVariableOrWhyNot) {
    // An empty variable shows the whole matched part, "sip:555", without the "@x" that the pattern
    // does not cover. A sample that does not match is a normal result, not a failure; failed is
    // set only for a missing group or a pattern that does not compile.
    const std::tuple<const char*, const char*, const char*, bool, const char*> cases[] = {
        {"sip:(\\d+)", "1", "sip:555@x", false, "Matches as \"555\""},
        {"sip:(\\d+)", "1", "abc", false, "No Match Found"},
        {"sip:(\\d+)", "", "sip:555@x", false, "Matches as \"sip:555\""},
        {"sip:(\\d+)", "2", "sip:555@x", true, "\"sip:(\\d+)\" does not have 2 variables."},
        {"(", "1", "x", true, "\"(\" is not a proper regular expression."},
    };
    for (const auto& [pattern, variable, sample, failed, text] : cases) {
        const MergeTestResult result = TestMergeExpression(pattern, variable, sample);
        EXPECT_EQ(result.failed, failed) << pattern << " " << variable;
        EXPECT_EQ(result.text.toStdString(), text);
    }
}

TEST(SettingsLogicTest, NamingRulesKeepOneCatchAllAndACheckedOneAlone) {
    const std::vector<CNamingMapEntry> stored = {{true, ".*", "first", NameMatchType::RegEx, false},
                                                 {true, "10.0.0.1", "Proxy", NameMatchType::Exact, true},
                                                 {false, ".*", "last", NameMatchType::RegEx, true}};
    const NamingRows split = SplitNamingEntries(stored);
    // Both ".*" expressions count as catch-alls and leave the ordinary rows, but only the later
    // one is kept, so "first" is lost and "last" remains.
    EXPECT_EQ(split.catchAllCount, 2);
    EXPECT_EQ(split.rows.size(), 1u);
    EXPECT_EQ(split.catchAll.replacementText, "last");
    // The catch-all goes back in at the end, after the more specific rows, with its pattern and
    // match type restored. It is kept here although it is unchecked, because there is another row.
    const auto joined = JoinNamingEntries(split.rows, split.catchAll);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined.back().originalText, ".*");
    EXPECT_EQ(joined.back().matchType, NameMatchType::RegEx);

    // With no other rows, an unchecked catch-all has nothing to say and the result is empty.
    EXPECT_TRUE(JoinNamingEntries({}, {false, "x", true}).empty());
    EXPECT_EQ(JoinNamingEntries({}, {true, "Everyone", true}).size(), 1u)
        << "a checked catch-all is not dropped";
}

TEST(SettingsLogicTest, NamingRowCheckNamesTheFirstBadRow) {
    const std::vector<CNamingMapEntry> rows = {{true, "ok", "a", NameMatchType::Exact, true},
                                               {true, "(", "b", NameMatchType::RegEx, true},
                                               {true, "[", "c", NameMatchType::RegEx, true}};
    const auto error = ValidateNamingRows(rows);
    ASSERT_TRUE(error);
    // Rows count from 0. The "[" in row 2 is invalid as well, but checking ends at the first
    // error, which is the row to be selected.
    EXPECT_EQ(error->row, 1);
    EXPECT_EQ(
        error->message.toStdString(),
        "\"(\" is not a proper regular expression.\n\nThe item with the error will be selected when this "
        "message is closed.");
    // An Exact entry is plain text and is never compiled, so the same "(" is accepted there.
    EXPECT_FALSE(ValidateNamingRows({rows[0], {true, "(", "exact text", NameMatchType::Exact, true}}));
}

TEST(SettingsLogicTest, HardwareAddressesResolveThroughTheArpTable) {
    // The heading and the line that does not parse have to be passed over without spoiling the
    // entry between them.
    const auto arp = ParseArpTable(
        "IP address       HW type     Flags       HW address            Mask     Device\n"
        "192.168.1.1      0x1         0x2         00:1A:2b:3c:4d:5e     *        eth0\n"
        "garbage\n");
    // Hyphens match the table's colons and letter case is ignored. An address that is not in the
    // table, or is already an IP address, comes back unchanged.
    EXPECT_EQ(AddressToResolve("00-1a-2b-3c-4d-5e", arp), "192.168.1.1");
    EXPECT_EQ(AddressToResolve("00-00-00-00-00-01", arp), "00-00-00-00-00-01");
    EXPECT_EQ(AddressToResolve("10.0.0.7", arp), "10.0.0.7");
    EXPECT_TRUE(IsDottedIpv4("10.0.0.7"));
    // The whole string has to be an address; a valid one followed by other text is refused.
    EXPECT_FALSE(IsDottedIpv4("10.0.0.7; rm -rf /"));
}

TEST(SettingsLogicTest, PortMappingsNeedARealPortAndAProtocolThatSuitsTheTransport) {
    const std::map<PortProtocolId, std::string> names = {
        {PortProtocolId::Sip, "SIP"},           {PortProtocolId::Rtp, "RTP"},
        {PortProtocolId::H225, "H.225"},        {PortProtocolId::H245, "H.245"},
        {PortProtocolId::Corvomux, "Corvomux"}, {PortProtocolId::Rtcp, "RTCP"}};
    // Returns the names in the key order of the map, that is, by enum value and not as listed
    // above. ElementsAre compares that order too.
    auto kept = [&](TransportCode transport) {
        std::vector<std::string> list;
        for (const auto& [id, name] : FilterProtocolsForTransport(names, transport)) {
            list.push_back(name);
        }
        return list;
    };
    EXPECT_THAT(kept(TransportCode::Udp), testing::ElementsAre("SIP", "RTP", "RTCP"));
    EXPECT_THAT(kept(TransportCode::Tcp), testing::ElementsAre("SIP", "H.225", "H.245", "Corvomux"));
    EXPECT_EQ(ParsePort("5060"), 5060u);
    // 0 and 65536 lie just outside the usable ports 1 to 65535. Unlike ReadDecimal, text that is
    // no number gives no value at all instead of 0.
    EXPECT_FALSE(ParsePort("0"));
    EXPECT_FALSE(ParsePort("65536"));
    EXPECT_FALSE(ParsePort("abc"));
}

TEST(SettingsLogicTest, ComboCellsLookTheirTextUpAmongTheirChoices) {
    EditableCell text;
    EXPECT_EQ(LookUpComboIndex(text, "x"), -1);
    // The last member is the stored index. The calls below share this cell and have to stay in
    // order: "nothing" leaves -1, "RegEx" stores 1, and "regex", which differs in case and so does
    // not match, returns that 1.
    EditableCell combo{false, true, {}, {"Exact", "RegEx"}, -1};
    EXPECT_EQ(LookUpComboIndex(combo, "nothing"), -1);
    EXPECT_EQ(LookUpComboIndex(combo, "RegEx"), 1);
    EXPECT_EQ(LookUpComboIndex(combo, "regex"), 1) << "no match keeps the stored index";
}

TEST(SettingsLogicTest, ParameterChoicesAreInTheOrderOfTheirNumbers) {
    CExtProtocolPrefs::Parameter boolean{"0", "0", ParameterType::Boolean};
    // The position in the list is the stored number: 0 is FALSE and 1 is TRUE. An Integer
    // parameter has no list, and its empty result marks it as free text.
    EXPECT_EQ(GetParameterChoices(boolean), QStringList({"FALSE", "TRUE"}));
    // Published A, B, C: the value 0 shows C, 1 shows B and 2 shows A.
    CExtProtocolPrefs::Parameter mode{"0", "0", ParameterType::Choice, ParameterScope::None, {"A", "B", "C"}};
    EXPECT_EQ(GetParameterChoices(mode), QStringList({"C", "B", "A"}));
    EXPECT_TRUE(GetParameterChoices({"5", "5", ParameterType::Integer}).isEmpty());
}

TEST(SettingsLogicTest, FontSizesShowTenthsOnlyWhenThereAreAny) {
    // Sizes are held in tenths of a point, so 105 is 10.5 and a whole size drops its ".0".
    EXPECT_EQ(SizeText(100), "10");
    EXPECT_EQ(SizeText(105), "10.5");
    // The preview never goes below 1, even for 0 or unreadable text, because Qt needs a font size
    // greater than zero.
    EXPECT_EQ(PreviewValue("0"), 1);
    EXPECT_EQ(PreviewValue("abc"), 1);
    EXPECT_EQ(PreviewValue("120"), 120);
}

}  // namespace
}  // namespace tamsor
