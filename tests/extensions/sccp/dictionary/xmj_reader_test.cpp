#include "extensions/sccp/dictionary/xmj_reader.h"

#include <gmock/gmock.h>

#include "extensions/sccp/dictionary/phrase_dictionary.h"
#include "tests/support/test_environment.h"

namespace tamsor::sccp {
namespace {

TEST(XmjReaderTest, GroupsFoundAgainFromTheStartAnswerAsBefore) {
    const test::TempFolder folder;
    test::WriteFile(folder / "groups.xml", "<r><g><a>1</a></g><g a=2></g><h><g><a>3</a></g></h></r>");
    XMJ_Reader reader;
    ASSERT_TRUE(reader.XMJ_readFile(folder / "groups.xml", "r"));
    std::vector<std::string> values;
    for (int pass = 0; pass < 2; ++pass) {
        for (bool found = reader.XMJ_findGroup("g", 1); found; found = reader.XMJ_nextGroup("g", 1)) {
            values.push_back(reader.XMJ_getAttribute("a").value_or("-"));
        }
    }
    ASSERT_TRUE(reader.XMJ_findGroup("h", 1) && reader.XMJ_findGroup("g", 2));
    values.push_back(reader.XMJ_getAttribute("a").value_or("-"));
    EXPECT_THAT(values, testing::ElementsAre("1", "2", "3", "1", "2", "3", "3"));
}

// A file of the largest size that once took minutes: each of the unclosed phrases looked for its closing
// tag, and for its number as a child, all the way to the end.
TEST(XmjReaderTest, DictionaryOfUnclosedPhrasesLoads) {
    const test::TempFolder folder;
    std::string contents = "<phrases>";
    for (int phrase = 0; phrase < 110'000; ++phrase) {
        contents += "<phrase >";
    }
    test::WriteFile(folder / "phrases.xml", contents + "<phrase i=100 t=Last></phrase></phrases>");
    const PhraseDictionary dictionary = PhraseDictionary::Load(folder / "phrases.xml");
    ASSERT_TRUE(dictionary.GetPhrase(0));
    EXPECT_EQ(*dictionary.GetPhrase(0), "Last");
}

}  // namespace
}  // namespace tamsor::sccp
