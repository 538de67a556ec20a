#include "engine/base/flat_hash_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace tamsor {
namespace {

struct Named {
    std::uint64_t hash = 0;
    std::string name;
    int value = 0;
};

// Hashes that collide on purpose: whole hashes shared by different names, and different hashes that
// share their slot or their high half.
std::uint64_t WeakHash(const std::string& name) {
    switch (name.size() % 3) {
    case 0:
        return 42;
    case 1:
        return std::uint64_t{name.size()} << 32 | 7;
    default:
        return 0xABCD'0000'0000'0000 | name.size();
    }
}

class FlatHashTable : public testing::Test {
protected:
    int* Find(const std::string& name) {
        Named* found = table.Find(WeakHash(name), [&](const Named& entry) { return entry.name == name; });
        return found ? &found->value : nullptr;
    }
    void Set(const std::string& name, int value) {
        auto [entry, isNew] = table.FindOrAdd(
            WeakHash(name), [&](const Named& entry) { return entry.name == name; },
            [&] {
                return Named{0, name};
            });
        EXPECT_EQ(isNew, !model.contains(name)) << name;
        entry.value = value;
        model[name] = value;
    }
    // Every name ever used is found in the table exactly when the model has it, with its value.
    void ExpectModel(const std::vector<std::string>& names) {
        ASSERT_EQ(table.size(), model.size());
        for (const std::string& name : names) {
            const auto expected = model.find(name);
            const int* found = Find(name);
            ASSERT_EQ(found != nullptr, expected != model.end()) << name;
            if (found) {
                EXPECT_EQ(*found, expected->second) << name;
            }
        }
    }

    CFlatHashTable<Named> table;
    std::map<std::string, int> model;
};

TEST_F(FlatHashTable, NamesOfOneHashStayApartThroughGrowthRemovalAndClearing) {
    std::mt19937 random(24);
    std::vector<std::string> names;
    for (int index = 0; index < 1200; ++index) {
        names.push_back("call-" + std::to_string(index) + std::string(index % 5, 'x'));
    }
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 3000; ++step) {
            const std::string& name = names[random() % names.size()];
            Set(name, static_cast<int>(random()));
        }
        ExpectModel(names);
        // Removes about half, and the rest keep their values.
        table.EraseIf([](const Named& entry) { return entry.value % 2 == 0; });
        std::erase_if(model, [](const auto& entry) { return entry.second % 2 == 0; });
        ExpectModel(names);
    }
    table.Clear();
    model.clear();
    ExpectModel(names);
    Set(names[0], 1);
    Set(names[3], 2);
    ExpectModel(names);
}

// Every byte of a text reaches its hash, whatever its place and the text's length: a change of one bit
// in any byte, or a byte more or fewer, gives another hash, and the same bytes anywhere in memory the
// same one.
TEST(HashText, EveryByteAndTheLengthReachTheHash) {
    std::string text(40, '\0');
    for (std::size_t index = 0; index < text.size(); ++index) {
        text[index] = static_cast<char>('a' + index % 26);
    }
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string_view whole(text.data(), length);
        const std::uint64_t hash = HashText(whole);
        SCOPED_TRACE(length);
        EXPECT_EQ(HashText(std::string(whole)), hash);
        if (length < text.size()) {
            EXPECT_NE(HashText(std::string_view(text.data(), length + 1)), hash);
        }
        // The same text with a NUL more at the end is a different text.
        EXPECT_NE(HashText(std::string(whole) + '\0'), hash);
        for (std::size_t index = 0; index < length; ++index) {
            for (const int bit : {0, 5, 7}) {
                std::string changed(whole);
                changed[index] = static_cast<char>(changed[index] ^ (1 << bit));
                EXPECT_NE(HashText(changed), hash) << "byte " << index << " bit " << bit;
            }
        }
    }
}

}  // namespace
}  // namespace tamsor
