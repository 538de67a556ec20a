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

Handle<CCallMessage> Message(std::uint16_t legId, FrameNumber frameNumber, std::uint32_t seconds) {
    auto message = Message(legId, frameNumber);
    message->time = {seconds, 0};
    return message;
}

std::vector<FrameNumber> EntryFrames(const CCallFlow& flow) {
    std::vector<FrameNumber> frames;
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        frames.push_back(message->frameNumber);
    }
    return frames;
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

// Capture time decides the order, then the frame: a later frame stamped earlier, filed at the end of its leg
// or in another, and the entries of an appended flow all move to their places; a flow added in order keeps
// its order, before and after it is emptied.
TEST(CallFlow, SortingPutsEveryEntryInTimeOrderHoweverItWasFiled) {
    CCallFlow flow;
    flow.AddEntry(Message(1, 1, 10));
    flow.AddEntry(Message(1, 2, 12));
    flow.AddEntry(Message(1, 3, 11));  // the end of its leg, stamped earlier
    flow.AddEntry(Message(2, 4, 12));
    flow.SortEntries();
    EXPECT_EQ(EntryFrames(flow), (std::vector<FrameNumber>{1, 3, 2, 4}));

    CCallFlow other;
    other.AddEntry(Message(3, 7, 9));
    other.AddEntry(Message(3, 8, 13));
    flow.AppendFlow(other);
    flow.SortEntries();
    EXPECT_EQ(EntryFrames(flow), (std::vector<FrameNumber>{7, 1, 3, 2, 4, 8}));

    flow.RemoveAll();
    flow.AddEntry(Message(1, 5, 20));
    flow.AddEntry(Message(2, 6, 20));
    flow.SortEntries();
    EXPECT_EQ(EntryFrames(flow), (std::vector<FrameNumber>{5, 6}));
    flow.AddEntry(Message(2, 2, 19));
    flow.SortEntries();
    EXPECT_EQ(EntryFrames(flow), (std::vector<FrameNumber>{2, 5, 6}));
}

}  // namespace
}  // namespace tamsor
