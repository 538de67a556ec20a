/*
 * Checks how a ladder model renumbers its events, nodes, pairs and selection as items come and go,
 * and how a layout pages and clips what the model holds. Events and nodes are addressed by index,
 * so taking one out moves the later ones down, and the expected numbers follow from that shift.
 * Layout tests build a model first, lay it out for a page given in events and nodes, and then
 * scroll or turn pages. The label tests plug in a source that makes labels from keys, and the last
 * one repeats each change on a plain deque and compares the two.
 */
#include "controls/ladder/ladder_model.h"

#include <gmock/gmock.h>

#include <deque>

#include "controls/common/drawing.h"
#include "controls/ladder/ladder_layout.h"

namespace tamsor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QColor kBand = Qt::gray;

// Nodes go in first, so an arrow's numbers are indices into the label list: {0, 1} runs from the
// first label to the second. Labels may repeat, since arrows do not refer to them.
LadderModel ModelOf(const QStringList& nodes, const std::vector<std::pair<int, int>>& arrows) {
    LadderModel model;
    for (const QString& label : nodes) {
        model.SetNodeLabel(model.AddNode(), label);
    }
    for (const auto& [origin, destination] : arrows) {
        model.AddEvent({.origin = origin, .destination = destination});
    }
    return model;
}

std::vector<LadderEventPair> Pairs(const LadderModel& model) {
    return model.PairsWithin(0, model.EventCount());
}

// The bounds come from the same style and page that the layout then uses, so a test states its
// page in events and nodes and not in pixels.
LadderLayout LayoutOf(const LadderModel& model, LadderPageSize page) {
    const LadderStyle style{.font = ControlFont("Courier", "DejaVu Sans Mono", 100)};
    LadderLayout layout(model, style, Box::OfSize(LadderLayout::PictureSize(style, page)),
                        LadderMedium::Screen);
    layout.SetPageSize(page);
    return layout;
}

TEST(LadderModel, PairsAndSelectionFollowTheirEventsThroughAFullRing) {
    LadderModel model;
    model.SetMaxEvents(4);
    for (int i = 0; i < 4; ++i) {
        model.AddEvent({});
    }
    model.AddEventPair(0, 3, kBand);
    model.AddEventPair(1, 3, kBand);
    // The four events are numbered 0 to 3, so 4 names none of them and the pair is refused.
    EXPECT_FALSE(model.AddEventPair(1, 4, kBand));
    model.Select({LadderItemKind::Event, 1});

    // A fifth event pushes out event 0 and the rest move down by one. Pair 0-3 loses an end and
    // goes, pair 1-3 becomes 0-2, and the selected event 1 becomes 0.
    model.AddEvent({});
    EXPECT_THAT(Pairs(model), ElementsAre(LadderEventPair{0, 2, kBand}));
    EXPECT_EQ(model.Selection(), (LadderItem{LadderItemKind::Event, 0}));

    // Event 1 lies inside pair 0-2 without being an end of it, so the pair only closes up to 0-1.
    model.RemoveEventAt(1);
    EXPECT_THAT(Pairs(model), ElementsAre(LadderEventPair{0, 1, kBand}));

    // Event 0 is both an end of the last pair and the selection, so both go with it.
    model.RemoveEventAt(0);
    EXPECT_THAT(Pairs(model), IsEmpty());
    EXPECT_EQ(model.Selection(), LadderItem{});
}

TEST(LadderModel, RemovingANodeRenumbersByIndexEvenWhenLabelsRepeat) {
    LadderModel model = ModelOf({"A", "B", "A", "C"}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}});
    model.AddEventPair(0, 1, kBand);
    model.AddEventPair(1, 3, kBand);
    // Puts C at position 0 while its index stays 3; events and the selection hold the index, not
    // the position.
    model.SwapPositions(0, 3);
    model.Select({LadderItemKind::Node, 3});

    // B takes events 0->1 and 1->2 with it. Left are 0->3 and 2->3, which read 0->2 and 1->2 once
    // the indices above 1 drop by one. Pair 0-1 loses its first event, and pair 1-3 joins the two
    // events that stay, so it becomes 0-1.
    model.RemoveNode(1);

    ASSERT_EQ(model.EventCount(), 2);
    EXPECT_EQ(std::pair(model.Event(0)->origin, model.Event(0)->destination), std::pair(0, 2));
    EXPECT_EQ(std::pair(model.Event(1)->origin, model.Event(1)->destination), std::pair(1, 2));
    EXPECT_THAT(Pairs(model), ElementsAre(LadderEventPair{0, 1, kBand}));
    EXPECT_EQ(model.Selection(), (LadderItem{LadderItemKind::Node, 2}));
    EXPECT_EQ(model.PositionOf(model.FindNode("C")), 0);
    EXPECT_EQ(model.FindNode("B"), -1);

    // Of two nodes with the same label the lower index is found, until that one is renamed.
    EXPECT_EQ(model.FindNode("A"), 0);
    model.SetNodeLabel(0, "D");
    EXPECT_EQ(model.FindNode("A"), 1);

    model.RemoveNode(2);
    EXPECT_EQ(model.Selection(), LadderItem{});
}

TEST(LadderLayout, PagesRunAcrossTheNodesFirst) {
    const LadderModel model = ModelOf(QStringList(7, "node"), std::vector(45, std::pair(0, 1)));
    LadderLayout layout = LayoutOf(model, {.events = 20, .nodes = 3});
    const auto shown = [&layout](int page) {
        layout.TurnToPage(page);
        return std::vector{layout.FirstColumn(), layout.EndColumn(), layout.FirstRow(), layout.EndRow()};
    };

    // Seven nodes at three a page take 3 pages across, and 45 events at twenty a page take 3 down.
    // Pages count from 1, so page 4 starts the second band of rows back at column 0, and page 9 is
    // the last corner with one node and five events.
    EXPECT_EQ(layout.PageCount(), 9);
    EXPECT_THAT(shown(4), ElementsAre(0, 3, 20, 40));
    EXPECT_THAT(shown(9), ElementsAre(6, 7, 40, 45));
}

TEST(LadderLayout, NodesOutOfSightBecomeMarginsAndCrosses) {
    const LadderModel model = ModelOf(QStringList(5, "node"), {{0, 1}, {0, 4}, {3, 2}});
    LadderLayout layout = LayoutOf(model, {.events = 5, .nodes = 2});
    // Columns 2 and 3 are now in sight. Event 0 (0 to 1) lies wholly to their left and becomes a
    // cross in that margin. Event 1 (0 to 4) also has both ends out of sight, but on opposite
    // sides, so it is still an arrow.
    layout.ScrollTo({.row = 0, .column = 2});

    EXPECT_TRUE(layout.Arrow(0).isCross);
    EXPECT_LT(layout.Arrow(0).cross.right, layout.NodeBar(2).left);
    EXPECT_FALSE(layout.Arrow(1).isCross);
    EXPECT_TRUE(std::ranges::none_of(layout.HitItems(), [](const LadderHitItem& hit) {
        return hit.item == LadderItem{LadderItemKind::Event, 0};
    }));

    constexpr int kTip = 8;
    EXPECT_EQ(layout.Arrow(2).outline[kTip].x(), layout.NodeBar(2).Center().x() - 1);

    // Events 1 and 2 are neighbours and leave an empty band, while events 0 and 2 have a row
    // between them. That band ends at the lifeline of node 3, where event 2 starts.
    EXPECT_TRUE(layout.Band({1, 2, kBand}).IsEmpty());
    EXPECT_EQ(layout.Band({0, 2, kBand}).right, layout.NodeBar(3).Center().x());
}

// Labels left to the source are asked for once, when shown or looked for, and then stay; one that is
// set takes the place of the key.
TEST(LadderModel, AsksTheLabelSourceOnceForEachKeyedLabel) {
    struct Source : LadderLabelSource {
        QString GetNodeLabel(std::uint64_t key) const override {
            asked.push_back("node " + QString::number(key));
            return "N" + QString::number(key);
        }
        QString GetEventLabel(const CLadderEvent& event) const override {
            asked.push_back("event " + QString::number(event.labelKey));
            return "E" + QString::number(event.labelKey);
        }
        // Mutable because the lookups are const. It keeps the calls in order, so a repeated or
        // early question shows up.
        mutable QStringList asked;
    } source;
    LadderModel model;
    model.SetLabelSource(&source);
    model.AddNode(LadderNode{.labelKey = 7});
    model.AddNode(LadderNode{.labelKey = 8});
    model.AddNode("plain");
    for (const std::uint64_t key : {1, 2, 3}) {
        model.AddEvent({.origin = 0, .destination = 1, .labelKey = key});
    }
    EXPECT_THAT(source.asked, IsEmpty());

    // The search goes by index and writes N7 on its way to N8, so the next line finds N7 without
    // asking again.
    EXPECT_EQ(model.FindNode("N8"), 1);
    EXPECT_EQ(model.NodeLabel(0), "N7");
    EXPECT_EQ(model.EventLabel(1), "E2");
    EXPECT_EQ(model.EventLabel(1), "E2");
    // This event has key 3, which is never asked for once a label is set. Key 2 was answered
    // above, so writing the remaining labels asks for key 1 alone.
    model.SetEventLabel(2, "set");
    model.WriteEventLabels();
    EXPECT_EQ(model.EventLabel(2), "set");
    EXPECT_EQ(model.EventLabel(0), "E1");
    EXPECT_THAT(source.asked, ElementsAre("node 7", "node 8", "event 2", "event 1"));

    // Without a source, a key stands for no label.
    LadderModel bare;
    bare.AddNode(LadderNode{.labelKey = 1});
    bare.AddEvent({.labelKey = 1});
    EXPECT_EQ(bare.NodeLabel(0), "");
    EXPECT_EQ(bare.EventLabel(0), "");
}

// What an event carries besides its numbers (a label given, a label written from its key, user data of
// any type or a plain number) stays with it while older events leave, events and nodes are removed, and
// what they held is used again for new ones. The reference is a plain list kept beside the model.
TEST(LadderModel, EachEventKeepsItsLabelAndUserDataThroughTheRing) {
    struct Source : LadderLabelSource {
        QString GetNodeLabel(std::uint64_t) const override { return {}; }
        QString GetEventLabel(const CLadderEvent& event) const override {
            return "K" + QString::number(event.labelKey);
        }
    } source;
    struct Carried {
        QString label;
        QVariant userData;
        int origin = 0;
    };
    constexpr int kRing = 5;
    LadderModel model;
    model.SetLabelSource(&source);
    model.SetMaxEvents(kRing);
    model.AddNode("A");
    model.AddNode("B");
    model.AddNode("C");
    std::deque<Carried> expected;
    // The origin repeats every 3 steps and the kind of label and data every 4, so 12 steps bring
    // each kind together with each origin. Model and reference must change together here, or the
    // next check compares different events.
    const auto add = [&](int i) {
        const int origin = i % 3;
        const CLadderEvent event{.origin = origin, .destination = (origin + 1) % 3};
        switch (i % 4) {
        case 0:
            model.AddNumberedEvent(event, static_cast<std::uint32_t>(i));
            expected.push_back({{}, QVariant(static_cast<std::uint32_t>(i)), origin});
            break;
        case 1:
            model.AddEvent(event, QString("L%1").arg(i), QVariant(QString("data %1").arg(i)));
            expected.push_back({QString("L%1").arg(i), QVariant(QString("data %1").arg(i)), origin});
            break;
        case 2: {
            CLadderEvent keyed = event;
            keyed.labelKey = static_cast<std::uint64_t>(i);
            model.AddNumberedEvent(keyed, static_cast<std::uint32_t>(i));
            expected.push_back({QString("K%1").arg(i), QVariant(static_cast<std::uint32_t>(i)), origin});
            break;
        }
        default:
            model.AddEvent(event, QString("L%1").arg(i), QVariant(i));
            expected.push_back({QString("L%1").arg(i), QVariant(i), origin});
        }
        if (expected.size() > kRing) {
            expected.pop_front();
        }
    };
    // A failed ASSERT_EQ leaves this lambda and not the test, which keeps the loop from indexing
    // past the end of the reference.
    const auto check = [&](int step) {
        ASSERT_EQ(model.EventCount(), std::ssize(expected)) << step;
        for (int number = 0; number < model.EventCount(); ++number) {
            EXPECT_EQ(model.EventLabel(number), expected[number].label) << step << " " << number;
            EXPECT_EQ(model.EventUserData(number), expected[number].userData) << step << " " << number;
            // Variants holding different number types can compare equal, so the type is compared
            // separately.
            EXPECT_EQ(model.EventUserData(number).typeId(), expected[number].userData.typeId()) << step;
            EXPECT_EQ(model.Event(number)->origin, expected[number].origin) << step << " " << number;
        }
    };
    for (int i = 0; i < 3 * kRing; ++i) {
        add(i);
        check(i);
    }

    // A number given a label keeps its type; data set later replaces what was given.
    model.SetEventLabel(0, "relabelled");
    // Steps 10 to 14 are held at this point. Number 0 is step 10, whose label came from its key
    // and whose data is an unsigned number.
    expected[0].label = "relabelled";
    model.SetEventUserData(1, QVariant("set"));
    expected[1].userData = QVariant("set");
    // Four events remain, so the first of the next five fills the gap and the other four push out
    // the older ones.
    model.RemoveEventAt(2);
    expected.erase(expected.begin() + 2);
    check(100);
    for (int i = 3 * kRing; i < 4 * kRing; ++i) {
        add(i);
    }
    check(101);

    // A removed node takes its events and what they carried; the others stay as they were.
    model.RemoveNode(1);
    // Events from node 0 end at node 1, so they go along with those that start there. Of steps 15
    // to 19 only 17 stays, running from node 2 to node 0, and its origin becomes 1.
    std::erase_if(expected, [](const Carried& held) { return held.origin == 1 || held.origin == 0; });
    for (Carried& held : expected) {
        held.origin = held.origin > 1 ? held.origin - 1 : held.origin;
    }
    check(102);
    for (int i = 4 * kRing; i < 5 * kRing; ++i) {
        add(i);
    }
    model.RemoveAllEvents();
    expected.clear();
    check(103);
    // Step 0 has no label, so one left behind by an earlier event would show in the last check.
    add(0);
    add(1);
    check(104);
}

}  // namespace
}  // namespace tamsor
