/*
 * Exercises CRegistryKey against the ini file that stores its values. The fixture deletes that
 * file before each test, and Restart changes its text so that the next open has to parse it, which
 * shows that values survive on disk and not just in memory. Keys must therefore be closed before
 * Restart and opened again after it.
 */
#include "engine/base/registry_key.h"

#include <gmock/gmock.h>

#include <thread>

#include "engine/base/user_folders.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class RegistryKeyTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(file_); }

    // Rewrites the file so that the next key parses it instead of using the values cached in memory.
    void Restart() { test::WriteFile(file_, test::ReadFile(file_) + "\n"); }

    const std::filesystem::path file_ = UserConfigFolder() / "Tamsorix.ini";
    CRegistryKey key_;
};

TEST_F(RegistryKeyTest, ValuesComeBackByteForByteUnderAnySpelling) {
    const std::string texts[] = {"",    "100%s, \"x\"; \\", "  ", "@Invalid()", "two\r\nlines", "caf\xE9",
                                 "café"};
    const std::vector<std::uint8_t> bytes = {0, 0xFF, ')', ',', 0};
    ASSERT_TRUE(key_.Create(R"(Software\Vantrel\Tamsorix\Options\Deep)"));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        key_.SetString("In/Out " + std::to_string(i), texts[i]);
    }
    key_.SetDword("Number", 1);
    // Names ignore case, so this replaces the 1 written above instead of adding a second value.
    key_.SetDword("NUMBER", 0xFFFFFFBA);
    key_.SetBinary("Bytes", bytes);
    ASSERT_TRUE(key_.Close());
    Restart();

    ASSERT_TRUE(key_.Open("options", RegistryAccess::ReadOnly));
    // The failed open leaves key_ where it was: the next line still opens DEEP relative to it.
    EXPECT_FALSE(key_.Open(key_, "Missing"));
    ASSERT_TRUE(key_.Open(key_, "DEEP", RegistryAccess::ReadOnly));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(key_.QueryString("in/out " + std::to_string(i)), texts[i]);
    }
    EXPECT_EQ(key_.QueryDword("number"), 0xFFFFFFBA);
    EXPECT_EQ(key_.QueryBinary("Bytes"), bytes);
    // Asking for a text as a number gives nothing, not a converted or zero value.
    EXPECT_EQ(key_.QueryDword("In/Out 1"), std::nullopt);
    EXPECT_THAT(key_.EnumSubKeys(), IsEmpty());
    EXPECT_FALSE(key_.SetDword("Number", 2));
    EXPECT_EQ(key_.GetLastError(), RegistryError::AccessDenied);
}

TEST_F(RegistryKeyTest, ValuesAndSubKeysOfOneNameAreDeletedApartAndEmptyKeysStay) {
    CRegistryKey port;
    ASSERT_TRUE(key_.Create("PortMap"));
    for (const char* name : {"5000", "6000"}) {
        key_.SetDword(name, 1);
        // Gives each name a subkey beside its value, and the subkey a child, so that DeleteKey has
        // a whole branch to remove.
        ASSERT_TRUE(port.Create(key_, std::string(name) + "\\Below"));
    }
    EXPECT_TRUE(key_.DeleteValue("5000"));
    EXPECT_TRUE(key_.DeleteKey("6000"));
    EXPECT_FALSE(key_.DeleteKey("6000"));
    EXPECT_THAT(key_.EnumValues(), ElementsAre("6000"));
    EXPECT_THAT(key_.EnumSubKeys(), ElementsAre("5000"));

    key_.DeleteValue("6000");
    key_.DeleteKey("5000");
    port.Close();
    // port is closed but key_ is still open, and the file must not appear until key_ closes too.
    EXPECT_FALSE(std::filesystem::exists(file_)) << "half of a change was written";
    key_.Close();
    Restart();
    ASSERT_TRUE(key_.Open("PortMap"));
    EXPECT_THAT(key_.EnumValues(), IsEmpty());
}

TEST_F(RegistryKeyTest, DamagedFileGivesNothingAndCanBeWrittenAgain) {
    test::WriteFile(file_, "[Opt\n\xFF\xFE\x01garbage\n");
    EXPECT_FALSE(key_.Open("Options"));
    ASSERT_TRUE(key_.Create("Options"));
    key_.SetDword("Value", 7);
    EXPECT_TRUE(key_.Close());
    EXPECT_THAT(test::ReadFile(file_), testing::HasSubstr("Value=7"));
}

TEST_F(RegistryKeyTest, ThreadsLoseNoValues) {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([thread] {
            for (int i = 0; i < 3; ++i) {
                CRegistryKey key;
                key.Create("Shared");
                // The names are 0 to 2, 10 to 12, 20 to 22 and 30 to 32, twelve in all without
                // overlap; the key's destructor ends each round.
                key.SetDword(std::to_string(thread * 10 + i), 1);
            }
        });
    }
    // Joins the threads, so that Restart reads the file after the last of them is done.
    threads.clear();
    Restart();
    ASSERT_TRUE(key_.Open("Shared"));
    EXPECT_EQ(key_.EnumValues().size(), 12u);
}

}  // namespace
}  // namespace tamsor
