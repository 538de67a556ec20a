#include <algorithm>

#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/engine/field_layer.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;

constexpr char kCalledNumber[] = "5551234";

// An ISDN call to kCalledNumber, which stands in for the frame it is searched from, and SIP calls around
// it whose INVITE may carry that number.
class MergeSearch : public CallFlowFixture {
protected:
    void SetUp() override {
        UseOnlyMergeRule({.protocolText = "ISDN", .eventText = "Called Party Number"},
                         {.protocolText = "SIP", .eventText = "To"});
        MediaSettings::Instance() = {};
    }
    void TearDown() override {
        CMergeRuleSet::Instance() = {};
        CallFlowFixture::TearDown();
    }

    // An INVITE to `to` from a caller of its own, and its answer, `seconds` into the capture. Returns
    // the INVITE's frame.
    FrameNumber SipCall(int seconds, std::string_view to) {
        At(seconds);
        const Host caller("10.0.1." + std::to_string(++callCount_), 5060);
        const SipDialog dialog{.callId = "call-" + std::to_string(callCount_), .to = std::string(to)};
        const FrameNumber invite = Add(UdpFrame(caller, gateway_, dialog.Request("INVITE")));
        Add(UdpFrame(gateway_, caller, dialog.Response("200 OK")));
        return invite;
    }

    // Where the ISDN call starts: a frame that is no call of its own.
    FrameNumber IsdnStart(int seconds) {
        At(seconds);
        startTime_ = FrameTime::FromMicroseconds(kCaptureStart + std::int64_t{seconds} * 1'000'000);
        return Add(UdpFrame(gateway_, gateway_.WithPort(9), std::string_view("not a call")));
    }

    CCallFlow Search(FrameNumber start) const {
        CCallFlow flow;
        Search(start, flow);
        return flow;
    }

    void Search(FrameNumber start, CCallFlow& flow) const {
        auto isdn = MakeHandle<FieldLayer>(std::initializer_list<FieldLayer::Fields::value_type>{
            {FilterCriterionId::IsdnCalledPartyNumber, kCalledNumber}});
        isdn->SetFrame(std::make_unique<CFrame>(std::span<const std::uint8_t>(), startTime_));
        flow.SearchMergedFrames({start, isdn}, kLayerItemIndex, static_cast<int>(FilterProtocolId::Isdn),
                                kDefaultCallSearchWindow);
    }

    const Host gateway_{"10.0.0.2", 5060};
    int callCount_ = 0;
    FrameTime startTime_;
};

// With the default merge window of 30 s: a call 30 s away on one side, and 31 s away on the other.
class MergeWindow : public MergeSearch, public testing::WithParamInterface<bool> {};

TEST_P(MergeWindow, HoldsItsLastWholeSecondOnBothSides) {
    const bool nearBefore = GetParam();
    const FrameNumber before = SipCall(nearBefore ? 31 : 30, "sip:5551234@gw");
    const FrameNumber start = IsdnStart(61);
    const FrameNumber after = SipCall(nearBefore ? 92 : 91, "sip:5551234@gw");
    Load();
    const FrameNumber merged = nearBefore ? before : after;
    EXPECT_EQ(GetFrames(Search(start)), (Frames{merged, merged + 1}));
}

INSTANTIATE_TEST_SUITE_P(BeforeOrAfter, MergeWindow, testing::Bool());

TEST_F(MergeSearch, EachSideMergesItsNearestMatchingCallOnce) {
    SipCall(10, "sip:5551234@gw");
    const FrameNumber before = SipCall(20, "sip:+15551234@gw;user=phone");
    SipCall(25, "sip:5559999@gw");
    const FrameNumber start = IsdnStart(30);
    SipCall(31, "sip:555123@gw");
    const FrameNumber after = SipCall(40, "sip:5551234@gw");
    SipCall(45, "sip:5551234@gw");
    Load();

    const CCallFlow flow = Search(start);
    Frames frames = GetFrames(flow);
    std::ranges::sort(frames);
    EXPECT_EQ(frames, (Frames{before, before + 1, after, after + 1}));
    EXPECT_EQ(flow.GetEndpointRecords().size(), 2U);
}

TEST_F(MergeSearch, CallThatTheFlowHoldsAlreadyIsPassedOver) {
    const FrameNumber start = IsdnStart(30);
    const FrameNumber held = SipCall(31, "sip:5551234@gw");
    const FrameNumber next = SipCall(32, "sip:5551234@gw");
    Load();

    CCallFlow flow;
    const std::optional<StoredFrame> heldFrame = StoredFrame::Fetch(held);
    ASSERT_TRUE(heldFrame);
    flow.AddEndpointRecord(*heldFrame->CreateMessage(CallMessageMode::Flow), *heldFrame->layer);
    Search(start, flow);
    EXPECT_EQ(GetFrames(flow), (Frames{next, next + 1}));
}

}  // namespace
}  // namespace tamsor::test
