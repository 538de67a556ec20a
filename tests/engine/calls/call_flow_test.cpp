#include "engine/calls/flow/call_flow.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tamsor {
namespace {

Handle<CCallMessage> Message(std::uint16_t legId, FrameNumber frameNumber) {
    auto message = MakeHandle<CCallMessage>(CallMessageKind::Rtp, "RTP");
    message->legId = legId;
    message->frameNumber = frameNumber;
    return message;
}

std::vector<FrameNumber> LegFrames(const CCallFlow& flow, std::uint16_t legId) {
    std::vector<FrameNumber> frames;
    if (const LegGroup* leg = flow.FindLeg(legId)) {
        for (const auto& [key, message] : *leg) {
            frames.push_back(key.frameNumber);
        }
    }
    return frames;
}

// A flow may be copied, moved or emptied between entries; each must go on filing into its own legs.
TEST(CallFlow, EachCopyFilesItsEntriesInItsOwnLegs) {
    CCallFlow flow;
    flow.AddEntry(Message(3, 1));
    flow.AddEntry(Message(3, 2));

    CCallFlow copy = flow;
    copy.AddEntry(Message(3, 5));
    CCallFlow moved = std::move(copy);
    moved.AddEntry(Message(3, 6));
    moved.AddEntry(Message(4, 7));
    moved.AddEntry(Message(3, 4));

    EXPECT_EQ(LegFrames(flow, 3), (std::vector<FrameNumber>{1, 2}));
    EXPECT_EQ(LegFrames(moved, 3), (std::vector<FrameNumber>{1, 2, 4, 5, 6}));
    EXPECT_EQ(LegFrames(moved, 4), (std::vector<FrameNumber>{7}));

    flow.RemoveAll();
    flow.AddEntry(Message(3, 9));
    EXPECT_EQ(LegFrames(flow, 3), (std::vector<FrameNumber>{9}));
    EXPECT_EQ(flow.GetEntries().size(), 1U);
}

// The packets of more streams than a flow remembers at once, in turn.
TEST(CallFlow, EntriesOfManyLegsInTurnEachFileInTheirOwn) {
    constexpr std::uint16_t kLegs = 7;
    constexpr FrameNumber kRounds = 5;
    CCallFlow flow;
    for (FrameNumber round = 0; round < kRounds; ++round) {
        for (std::uint16_t leg = 1; leg <= kLegs; ++leg) {
            flow.AddEntry(Message(leg, round * kLegs + leg));
        }
    }
    for (std::uint16_t leg = 1; leg <= kLegs; ++leg) {
        std::vector<FrameNumber> expected;
        for (FrameNumber round = 0; round < kRounds; ++round) {
            expected.push_back(round * kLegs + leg);
        }
        EXPECT_EQ(LegFrames(flow, leg), expected) << leg;
    }
    EXPECT_EQ(flow.GetEntries().size(), std::size_t{kLegs} * kRounds);
}

TEST(CallFlow, SameFrameAgainInALegTakesItsPlaceThereButStaysInTheEntries) {
    CCallFlow flow;
    const Handle<CCallMessage> first = Message(2, 8);
    const Handle<CCallMessage> second = Message(2, 8);
    flow.AddEntry(first);
    flow.AddEntry(Message(5, 8));
    flow.AddEntry(second);

    EXPECT_EQ(flow.GetEntries().size(), 3U);
    EXPECT_EQ(flow.FindLegMessage(2, {8, kLayerItemIndex}), second.Get());
    EXPECT_EQ(LegFrames(flow, 2), (std::vector<FrameNumber>{8}));
}

}  // namespace
}  // namespace tamsor
