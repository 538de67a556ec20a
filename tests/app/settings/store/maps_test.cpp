/*
 * Checks the CSV reader, the naming map and the call merge map, for the maps through real files in
 * the user's configuration folder, which the fixture empties first. A table is written by hand or
 * by Save, loaded into a map, and compared by names, rules, counts or the bytes written back.
 * Failed saves are observed through a recording host, which has to exist before Save is called.
 */
#include <gmock/gmock.h>

#include "app/settings/store/call_merge_map.h"
#include "app/settings/store/csv_table_reader.h"
#include "app/settings/store/naming_map.h"
#include "engine/base/user_folders.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

namespace fs = std::filesystem;

class MapsTest : public testing::Test {
protected:
    void SetUp() override { fs::remove_all(UserConfigFolder()); }
};

// The leading blank line is passed over, so a,b,c is the header. In the first row a doubled quote
// stands for one, the z after the closing quote is kept, and 12px reads as 12. An unclosed quote
// runs to the line end, leaving b and c missing, which read as 0 and an empty string. In the last
// row -1 wraps to 4294967295 and the fourth field has no column.
TEST(CsvTableReaderTest, ReadsQuotesShortRowsAndEveryLineEnd) {
    CCsvTableReader table;
    table.ReadTable("\r\na,b,c\r\"x,\"\"y\"z,12px\n\n\"open,-1\r\n,-1,3,dropped");
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < table.GetRowCount(); ++row) {
        rows.push_back(table.GetField(row, "a") + "|" + std::to_string(table.GetNumber(row, "b")) + "|" +
                       table.GetField(row, "c"));
    }
    EXPECT_THAT(rows, testing::ElementsAre("x,\"yz|12|", "open,-1|0|", "|4294967295|3"));
}

TEST(CsvTableReaderTest, ColumnNamedTwiceReadsTheLaterField) {
    CCsvTableReader table;
    table.ReadTable("a,b,a\n1,2,3\n");
    EXPECT_EQ(table.GetField(0, "a"), "3");
    EXPECT_EQ(table.GetField(0, "b"), "2");
}

// An imported file that once took minutes: every field of every row searched the whole header.
TEST_F(MapsTest, MapWithAWideHeaderReadsEveryRow) {
    std::string contents = "InUse,OriginalText,ReplacementText";
    for (int column = 0; column < 100000; ++column) {
        contents += ",x" + std::to_string(column);
    }
    for (int row = 0; row < 100000; ++row) {
        contents += "\n1,a,b";
    }
    const fs::path imported = UserConfigFolder() / "wide.txt";
    test::WriteFile(imported, contents);
    CCallMergeMap map;
    ASSERT_TRUE(map.ReadLUT(imported));
    EXPECT_EQ(map.GetLutEntries().size(), 100000u);
    EXPECT_EQ(map.GetLutEntries().back(), (CLutEntry{true, "a", "b"}));
}

TEST_F(MapsTest, FirstActiveEntryNamesATextUntilTheCachesAreCleared) {
    // The header names none of the fields, so the columns are taken by position. Six of the seven
    // rows are in use, and the expression that cannot compile still counts.
    test::WriteFile(UserConfigFolder() / "TsqNamingMap.txt",
                    "a,b,c,d,e\n0,10.1.2.3,Off\n1,(,Broken,RegEx\n1,x*,Empty,RegEx\n"
                    "1,10.1.0.1,Proxy\n1,10\\.1.*,Lab,RegEx,No\n1,9.9.9.8,Pair\n1,9.9.9.9,Pair\n");
    CNamingMap map;
    map.Load();
    EXPECT_EQ(map.GetStatusText(), "6 Active Items");
    EXPECT_EQ(map.GetListName("10.1.0.1"), "Proxy");
    // Entries are tried in file order: the row named Off is not in use, the broken expression is
    // passed over, and x* finds just an empty match, which does not count. Lab is the first that
    // fits.
    EXPECT_EQ(map.GetLadderName("10.1.2.3"), "Lab");
    EXPECT_EQ(map.GetLadderName("110.1.5.5"), "Lab");
    EXPECT_EQ(map.GetListName("10.1.2.3"), "10.1.2.3");
    EXPECT_TRUE(map.IsSharedName("Lab") && map.IsSharedName("Pair"));
    EXPECT_FALSE(map.IsSharedName("Proxy"));

    EXPECT_EQ(map.ResolveName("8.8.8.8"), nullptr);
    map.AddEntry({.originalText = "8.8.8.8", .replacementText = "Late"});
    // The failed lookup was remembered, so an added entry has no effect on that text until
    // ClearCaches.
    EXPECT_EQ(map.ResolveName("8.8.8.8"), nullptr);
    map.ClearCaches();
    EXPECT_EQ(map.GetLadderName("8.8.8.8"), "Late");
}

TEST_F(MapsTest, CommasAndQuotesSurviveAReload) {
    CNamingMap map;
    map.AddEntry({false, R"(\d{3,4})", R"("Lab" 2")", NameMatchType::RegEx, false});
    map.AddEntry({true, "5\" disk", "plain"});
    ASSERT_TRUE(map.Save());
    CNamingMap reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.GetEntries(), map.GetEntries());
    EXPECT_EQ(reloaded.GetStatusText(), "1 Active Item");
}

TEST_F(MapsTest, FileThatCouldNotBeReadIsLeftAloneAtExit) {
    const fs::path file = UserConfigFolder() / "TsqNamingMap.txt";
    // A folder under the file's name makes both the load and the save fail.
    fs::create_directory(file);
    CNamingMap map;
    map.Load();
    test::RecordingHost host;
    EXPECT_FALSE(map.Save());
    EXPECT_THAT(host.Take(), testing::ElementsAre("Error - Unable To Save File"));
    fs::remove(file);
    // Writing is possible again here, so an unchanged file shows that the map itself holds back
    // after its failed load.
    test::WriteFile(file, "the user's names");
    map.SaveQuietly();
    EXPECT_EQ(test::ReadFile(file), "the user's names");
}

TEST_F(MapsTest, RulesThatCannotBeResolvedAreOffButWrittenBackUnchanged) {
    const fs::path file = UserConfigFolder() / "TsqMergeMap.txt";
    // The first rule resolves. The second needs an extension protocol and none is installed, the
    // third names an unknown field, and the fourth is off in the file. The expression that holds a
    // comma is the quoted one.
    const std::string contents =
        "InUse,SrcProtocol,SrcEvent,MatchType,DstProtocol,DstEvent,SrcRegEx,SrcRegExField,DstRegEx,"
        "DstRegExField,LUTInUse,SrcIsExtension,DstIsExtension\r\n"
        "1,IP,Source Address,Regular Expression,SIP,To,\"(\\d{3,4})\",1,(\\d+),1,1,0,0\r\n"
        "1,SCCP,Called Party,Substring,SIP,To,,,,,0,1,0\r\n"
        "1,SIP,No Such Field,Substring,SIP,To,,,,,0,0,0\r\n"
        "0,ISDN,Called Party Number,Reverse Substring,SIP,To,,,,,0,0,0\r\n";
    test::WriteFile(file, contents);
    test::WriteFile(UserConfigFolder() / "TsqMergeLUT.txt", "a,b,c\n1,100,200\n1,100,300\n0,5,6\n");
    CCallMergeMap map;
    map.Load();
    map.BindExtensionProtocols();

    EXPECT_EQ(map.GetRules()[0].Describe(), "IP/Source Address = Regular Expression using LUT = SIP/To");
    EXPECT_EQ(map.GetRules()[0].source.event, 3);
    EXPECT_EQ(map.GetRules()[1].Describe(), "(SCCP protocol unavailable) = Substring = SIP/To");
    EXPECT_EQ(map.GetRuleSet().GetRulesForProtocols(kAnyMergeProtocol, 15).size(), 1u);
    EXPECT_EQ(map.GetRuleSet().GetRulesForProtocols(6, 15).size(), 0u);
    EXPECT_EQ(map.GetRuleSet().GetRulesForProtocols(6, 3).size(), 1u);
    // Both rows for 100 are in use and the later one wins, while the row for 5 is off. The status
    // below therefore counts one item, not two rows.
    EXPECT_EQ(map.GetRuleSet().lookupTable, (LookupTable{{"100", "300"}}));
    EXPECT_EQ(map.GetStatusText(), "1 Active Rule, 1 Active LUT Item");
    // With the old file gone, the comparison can succeed only on what Save wrote, including InUse
    // 1 for the two unresolved rules.
    fs::remove(file);
    ASSERT_TRUE(map.Save());
    EXPECT_EQ(test::ReadFile(file), contents);
}

TEST_F(MapsTest, LookupTableImportAppendsAndIndexesTheEntriesInUse) {
    test::WriteFile(UserConfigFolder() / "TsqMergeLUT.txt",
                    "InUse,OriginalText,ReplacementText\r\n1,100,200\r\n");
    const fs::path imported = UserConfigFolder() / "imported.txt";
    test::WriteFile(imported, "InUse,OriginalText,ReplacementText\n1,101,200\n0,102,200\n1,\"1,3\",300\n");
    CCallMergeMap map;
    map.Load();
    EXPECT_FALSE(map.ReadLUT(UserConfigFolder() / "missing.txt"));
    ASSERT_TRUE(map.ReadLUT(imported));

    EXPECT_EQ(map.GetLutEntries().size(), 4u);
    EXPECT_EQ(map.GetRuleSet().lookupTable, (LookupTable{{"100", "200"}, {"101", "200"}, {"1,3", "300"}}));
    // 100 and 101 both lead to 200, and the reverse map keeps the later. The row for 102 is off
    // and takes no part.
    EXPECT_EQ(map.GetLutReverseMap(), (LookupTable{{"200", "101"}, {"300", "1,3"}}));
    EXPECT_TRUE(map.IsSharedLutReplacement("200"));
    EXPECT_FALSE(map.IsSharedLutReplacement("300"));
    EXPECT_EQ(map.GetStatusText(), "No Active Rules, 3 Active LUT Items");
}

TEST_F(MapsTest, RuleFileThatCannotBeWrittenLeavesTheLookupTableSaved) {
    fs::create_directory(UserConfigFolder() / "TsqMergeMap.txt");
    CCallMergeMap map;
    map.AddLutEntry({true, "100", "200"});
    test::RecordingHost host;
    // One file's failure must not stop the other from being written, though the result is still
    // false.
    EXPECT_FALSE(map.Save());
    EXPECT_THAT(host.Take(), testing::ElementsAre("Error - Unable To Save File"));
    EXPECT_EQ(test::ReadFile(UserConfigFolder() / "TsqMergeLUT.txt"),
              "InUse,OriginalText,ReplacementText\r\n1,100,200\r\n");
}

TEST(MergeRuleValidationTest, ExpressionMustCompileAndHaveTheGroup) {
    // The pattern has one group, so 2 and an empty number are both BadGroup. The source side stays
    // valid, leaving the result to the destination.
    const std::tuple<const char*, const char*, RegExError> cases[] = {
        {R"((\d{3,4}))", "1", RegExError::None},
        {R"((\d{3,4}))", "2", RegExError::BadGroup},
        {R"((\d{3,4}))", "", RegExError::BadGroup},
        {"(", "1", RegExError::BadExpression},
    };
    for (const auto& [pattern, group, error] : cases) {
        const MergeRuleCheck check =
            CCallMergeMap::ValidateRule({.source = {.regEx = ".*", .regExField = "0"},
                                         .matchType = MergeMatchType::RegularExpression,
                                         .destination = {.regEx = pattern, .regExField = group}});
        EXPECT_EQ(check.destinationError, error) << pattern << " $" << group;
        EXPECT_EQ(check.valid, error == RegExError::None);
    }
    EXPECT_FALSE(CCallMergeMap::ValidateRule({.source = {.event = 245}}).valid);
}

}  // namespace
}  // namespace tamsor
