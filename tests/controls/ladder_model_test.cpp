#include "controls/ladder/ladder_model.h"

#include <gmock/gmock.h>

#include "controls/common/drawing.h"
#include "controls/ladder/ladder_layout.h"

namespace tamsor {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QColor kBand = Qt::gray;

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
    EXPECT_FALSE(model.AddEventPair(1, 4, kBand));
    model.Select({LadderItemKind::Event, 1});

    model.AddEvent({});
    EXPECT_THAT(Pairs(model), ElementsAre(LadderEventPair{0, 2, kBand}));
    EXPECT_EQ(model.Selection(), (LadderItem{LadderItemKind::Event, 0}));

    model.RemoveEventAt(1);
    EXPECT_THAT(Pairs(model), ElementsAre(LadderEventPair{0, 1, kBand}));

    model.RemoveEventAt(0);
    EXPECT_THAT(Pairs(model), IsEmpty());
    EXPECT_EQ(model.Selection(), LadderItem{});
}

TEST(LadderModel, RemovingANodeRenumbersByIndexEvenWhenLabelsRepeat) {
    LadderModel model = ModelOf({"A", "B", "A", "C"}, {{0, 1}, {0, 3}, {1, 2}, {2, 3}});
    model.AddEventPair(0, 1, kBand);
    model.AddEventPair(1, 3, kBand);
    model.SwapPositions(0, 3);
    model.Select({LadderItemKind::Node, 3});

    model.RemoveNode(1);

    ASSERT_EQ(model.EventCount(), 2);
    EXPECT_EQ(std::pair(model.Event(0)->origin, model.Event(0)->destination), std::pair(0, 2));
    EXPECT_EQ(std::pair(model.Event(1)->origin, model.Event(1)->destination), std::pair(1, 2));
    EXPECT_THAT(Pairs(model), ElementsAre(LadderEventPair{0, 1, kBand}));
    EXPECT_EQ(model.Selection(), (LadderItem{LadderItemKind::Node, 2}));
    EXPECT_EQ(model.PositionOf(model.FindNode("C")), 0);
    EXPECT_EQ(model.FindNode("B"), -1);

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

    EXPECT_EQ(layout.PageCount(), 9);
    EXPECT_THAT(shown(4), ElementsAre(0, 3, 20, 40));
    EXPECT_THAT(shown(9), ElementsAre(6, 7, 40, 45));
}

TEST(LadderLayout, NodesOutOfSightBecomeMarginsAndCrosses) {
    const LadderModel model = ModelOf(QStringList(5, "node"), {{0, 1}, {0, 4}, {3, 2}});
    LadderLayout layout = LayoutOf(model, {.events = 5, .nodes = 2});
    layout.ScrollTo({.row = 0, .column = 2});

    EXPECT_TRUE(layout.Arrow(0).isCross);
    EXPECT_LT(layout.Arrow(0).cross.right, layout.NodeBar(2).left);
    EXPECT_FALSE(layout.Arrow(1).isCross);
    EXPECT_TRUE(std::ranges::none_of(layout.HitItems(), [](const LadderHitItem& hit) {
        return hit.item == LadderItem{LadderItemKind::Event, 0};
    }));

    constexpr int kTip = 8;
    EXPECT_EQ(layout.Arrow(2).outline[kTip].x(), layout.NodeBar(2).Center().x() - 1);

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

    EXPECT_EQ(model.FindNode("N8"), 1);
    EXPECT_EQ(model.NodeLabel(0), "N7");
    EXPECT_EQ(model.EventLabel(1), "E2");
    EXPECT_EQ(model.EventLabel(1), "E2");
    model.Event(2)->label = "set";
    model.Event(2)->labelKey = kNoLabelKey;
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

}  // namespace
}  // namespace tamsor
