#include <gmock/gmock.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <map>

#include "app/calls/ladder/ipv4_node_table.h"
#include "app/calls/ladder/label_node_table.h"
#include "app/calls/ladder/node_label_model.h"

namespace tamsor::test {
namespace {

TEST(LabelNodeTable, AgreesWithAMapThroughGrowthAndRemovals) {
    // Labels that share their first characters, added, changed and removed in an order that moves entries
    // into the places of removed ones and empties runs of slots in their middle.
    std::map<std::string, int> expected;
    CLabelNodeTable table;
    const auto check = [&] {
        ASSERT_EQ(table.Entries().size(), expected.size());
        for (const auto& [label, node] : expected) {
            ASSERT_EQ(table.Find(label), node) << label;
        }
        for (const CLabelNodeTable::Entry& entry : table.Entries()) {
            ASSERT_EQ(expected.at(entry.label), entry.node) << entry.label;
        }
    };
    for (int host = 0; host < 3000; ++host) {
        const std::string label = "10.1." + std::to_string(host / 250) + "." + std::to_string(host % 250);
        bool added = false;
        ASSERT_EQ(table.FindOrAdd(label, host, added), host);
        ASSERT_TRUE(added);
        expected[label] = host;
    }
    check();
    bool added = true;
    EXPECT_EQ(table.FindOrAdd("10.1.0.7", 99, added), 7);
    EXPECT_FALSE(added);
    table.Set("10.1.0.7", 99);
    expected["10.1.0.7"] = 99;
    table.Set("fresh", 5);
    expected["fresh"] = 5;
    check();
    for (int host = 0; host < 3000; host += 3) {
        const std::string label = "10.1." + std::to_string(host / 250) + "." + std::to_string(host % 250);
        ASSERT_TRUE(table.Remove(label));
        expected.erase(label);
    }
    EXPECT_FALSE(table.Remove("10.1.0.0"));
    EXPECT_EQ(table.Find("10.1.0.0"), -1);
    check();
    EXPECT_EQ(table.TakeEntries().size(), expected.size());
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.Find("fresh"), -1);
    EXPECT_FALSE(table.Remove("fresh"));
    table.Set("fresh", 1);
    EXPECT_EQ(table.Find("fresh"), 1);
}

TEST(Ipv4NodeTable, FindsEveryAddressItWasGivenThroughItsGrowth) {
    // Neighbours, addresses that differ only in their high bits, and the two extremes.
    std::map<std::uint32_t, int> given;
    for (std::uint32_t host = 0; host < 5000; ++host) {
        given[0x0A000000 + host] = static_cast<int>(given.size());
        given[host << 20] = static_cast<int>(given.size());
    }
    given[0xFFFFFFFF] = static_cast<int>(given.size());
    CIpv4NodeTable table;
    for (const auto& [address, node] : given) {
        table.Add(address, node);
    }
    EXPECT_EQ(table.GetSize(), given.size());
    for (const auto& [address, node] : given) {
        ASSERT_EQ(table.Find(address), node) << std::hex << address;
    }
    EXPECT_EQ(table.Find(0x0B000001), -1);

    // One look finds a known address's node, or gives an unknown one the node made for it.
    int made = 0;
    const auto make = [&made] {
        ++made;
        return 99;
    };
    EXPECT_EQ(table.FindOrAdd(0x0A000002, make), given.at(0x0A000002));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(table.FindOrAdd(0x0B000001, make), 99);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(table.Find(0x0B000001), 99);
    EXPECT_EQ(table.GetSize(), given.size() + 1);
    given[0x0B000001] = 99;

    // A node given again replaces the first; a cleared table knows nothing.
    table.Add(0x0A000001, 7);
    EXPECT_EQ(table.Find(0x0A000001), 7);
    EXPECT_EQ(table.GetSize(), given.size());
    table.Clear();
    EXPECT_EQ(table.Find(0x0A000001), -1);
    table.Add(0x0A000001, 3);
    EXPECT_EQ(table.Find(0x0A000001), 3);
}

// As the ladder numbers its nodes after a removal: the removed one's address goes, the later ones move
// down one number, the earlier ones stay.
TEST(Ipv4NodeTable, FollowsTheLadderThroughARemovedNode) {
    CIpv4NodeTable table;
    const std::uint32_t addresses[] = {0x0A000001, 0x0A000002, 0x0B000001, 0x0A000011, 0};
    for (std::size_t node = 0; node < std::size(addresses); ++node) {
        table.Add(addresses[node], static_cast<int>(node));
    }
    EXPECT_EQ(table.FindAddress(2), 0x0B000001U);
    table.RemoveNode(1);
    EXPECT_EQ(table.GetSize(), 4U);
    EXPECT_EQ(table.Find(0x0A000002), -1);
    EXPECT_EQ(table.Find(0x0A000001), 0);
    EXPECT_EQ(table.Find(0x0B000001), 1);
    EXPECT_EQ(table.Find(0x0A000011), 2);
    EXPECT_EQ(table.Find(0), 3);
    EXPECT_EQ(table.FindAddress(3), 0U);
    EXPECT_EQ(table.FindAddress(4), std::nullopt);
}

QStringList ComboItems(const QComboBox& combo) {
    QStringList items;
    for (int item = 0; item < combo.count(); ++item) {
        items.push_back(combo.itemText(item));
    }
    return items;
}

TEST(NodeLabelModel, TheComboAddsFindsAndRemovesItsItemsAsWithItsOwnModel) {
    QComboBox combo;
    auto* labels = new CNodeLabelModel(&combo);
    combo.setModel(labels);
    combo.setEditable(true);
    combo.setInsertPolicy(QComboBox::InsertAlphabetically);
    labels->Append({"10.0.0.3", "10.0.0.1"});
    labels->Append({});
    combo.addItem("10.0.0.2");
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("10.0.0.3", "10.0.0.1", "10.0.0.2"));
    EXPECT_EQ(combo.findText("10.0.0.1", Qt::MatchExactly), 1);
    combo.removeItem(0);
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("10.0.0.1", "10.0.0.2"));

    // Text typed in goes where the alphabet puts it.
    combo.setEditText("10.0.0.15");
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("10.0.0.1", "10.0.0.15", "10.0.0.2"));

    CSlicedRelease release;
    labels->Clear(release);
    EXPECT_EQ(combo.count(), 0);
    labels->Append({"10.0.0.9"});
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("10.0.0.9"));
}

// Labels a load adds while a slice runs reach the combo in one step, after what it holds by then, items
// typed in meanwhile included; a clear takes those still waiting with the others.
TEST(NodeLabelModel, LabelsAddedLaterReachTheComboTogetherAfterItsOwnItems) {
    QComboBox combo;
    auto* labels = new CNodeLabelModel(&combo);
    combo.setModel(labels);
    labels->Append({"10.0.0.1"});
    labels->AddLater({.address = 0x0A000003, .isAddress = true});
    labels->AddLater({"bob"});
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("10.0.0.1"));
    combo.addItem("typed");
    EXPECT_EQ(combo.findText("bob", Qt::MatchExactly), -1);

    QSignalSpy inserted(labels, &QAbstractItemModel::rowsInserted);
    labels->ShowNew();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("10.0.0.1", "typed", "10.0.0.3", "bob"));
    EXPECT_EQ(combo.findText("bob", Qt::MatchExactly), 3);

    labels->AddLater({"late"});
    CSlicedRelease release;
    labels->Clear(release);
    labels->ShowNew();
    EXPECT_EQ(combo.count(), 0);
    labels->AddLater({"after"});
    labels->ShowNew();
    EXPECT_THAT(ComboItems(combo), testing::ElementsAre("after"));
}

}  // namespace
}  // namespace tamsor::test
