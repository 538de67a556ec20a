#include "engine/extension/decode_node.h"

#include <gmock/gmock.h>

namespace tamsor {
namespace {

template <class Base>
struct Node : Base {
    CExtensionProtocol* GetProtocol() const override { return nullptr; }
    bool HasCallInfo() const override { return false; }
    using Base::AddChild;
};

struct Layer : Node<CLayerNode> {
    explicit Layer(std::int64_t microseconds) : microseconds(microseconds) {}
    // The nodes of these tests live on the stack.
    ~Layer() override { DetachChildren(); }
    std::int64_t GetCaptureMicroseconds() const override { return microseconds; }

    std::int64_t microseconds;
};

TEST(DecodeNode, NestedItemsAreNumberedAndVisitedDepthFirst) {
    Node<CDecodeNode> first, nested, second;
    first.AddChild(&nested);
    Layer layer(0);
    layer.AttachChildren({&first, &second});

    EXPECT_THAT(layer.GetItems(), testing::ElementsAre(&first, &nested, &second));
    EXPECT_EQ(layer.GetItemCount(), 3U);
    EXPECT_EQ(layer.GetItem(1), &nested);
    EXPECT_EQ(layer.GetItem(2), &second);
    EXPECT_EQ(layer.GetItem(3), nullptr);
    EXPECT_EQ(nested.GetOwningNode(), &layer);

    std::vector<int> visited;
    EXPECT_TRUE(layer.Visit([&](const CDecodeNode& node) {
        visited.push_back(node.GetItemIndex());
        if (&node == &first) {
            return VisitResult::SkipChildren;
        }
        return &node == &second ? VisitResult::Found : VisitResult::Continue;
    }));
    EXPECT_THAT(visited, testing::ElementsAre(kLayerItemIndex, 0, 2));
}

TEST(DecodeNode, TimeDifferenceIsThatOfTheOwningLayers) {
    Node<CDecodeNode> item;
    Layer early(10'900'000);
    const Layer late(11'100'999);
    EXPECT_EQ(item.GetTimeDifference(late), 0);
    early.AttachChildren({&item});
    EXPECT_EQ(item.GetTimeDifference(late), 200);
    EXPECT_EQ(late.GetTimeDifference(item), -200);
}

}  // namespace
}  // namespace tamsor
