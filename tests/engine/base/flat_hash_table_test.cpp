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

}  // namespace
}  // namespace tamsor
