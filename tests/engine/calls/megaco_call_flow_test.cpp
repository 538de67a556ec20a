// MEGACO calls: a context, whose first request names it "$" until the reply gives its number.
#include <gmock/gmock.h>

#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/megaco_messages.h"
#include "tests/support/packets/rtp_packets.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;

class MegacoCallFlow : public CallFlowFixture {
protected:
    FrameNumber Request(int transaction, std::string_view context, std::string_view commands) {
        return Add(UdpFrame(controller_, gateway_, Message("Transaction", transaction, context, commands)));
    }
    FrameNumber Reply(int transaction, std::string_view context, std::string_view commands) {
        return Add(UdpFrame(gateway_, controller_, Message("Reply", transaction, context, commands)));
    }

    static std::string Message(std::string_view kind, int transaction, std::string_view context,
                               std::string_view commands) {
        return "MEGACO/1 [10.0.0.1]:2944\n" + std::string(kind) + " = " + std::to_string(transaction) +
               " { Context = " + std::string(context) + " { " + std::string(commands) + " } }";
    }

    // Frames 0 to 5: Add to "$" in transaction 10, its reply with context 5, and a Modify and a Subtract.
    void SetUpCall() {
        At(10);
        Request(10, "$", "Add = tdm/1");
        Reply(10, "5", "Add = tdm/1");
        Request(11, "5", "Modify = tdm/1");
        Reply(11, "5", "Modify = tdm/1");
        Request(12, "5", "Subtract = tdm/1");
        Reply(12, "5", "Subtract = tdm/1");
    }

    const Host controller_{"10.0.0.1", 2944};
    const Host gateway_{"10.0.0.2", 2944};
};

TEST_F(MegacoCallFlow, ReplyToTheAddGivesTheWholeContext) {
    SetUpCall();
    const FrameNumber other = Request(13, "6", "Add = tdm/2");
    const FrameNumber later = Request(14, "5", "Notify = tdm/1");
    Load();
    const CCallFlow flow = Build(1);
    EXPECT_EQ(GetFrames(flow), (Frames{0, 1, 2, 3, 4, 5, later}));
    EXPECT_EQ(flow.GetSummary(), "5");
    ASSERT_EQ(flow.GetEndpointRecords().size(), 1U);
    EXPECT_EQ(flow.GetEndpointRecords()[0].callId, "5");
    EXPECT_EQ(flow.GetEntries()[0]->callId, "5");
    EXPECT_NE(GetFrames(flow).back(), other);
}

// Two contexts set up in turn. A request for a new context joins when its transaction does: at once when
// the latest message of the call is of that transaction, or else once the walk has found the reply that
// numbers the context.
TEST_F(MegacoCallFlow, InterleavedContextsKeepTheirOwnTransactions) {
    At(10);
    const FrameNumber add = Request(10, "$", "Add = tdm/1");
    const FrameNumber otherAdd = Request(20, "$", "Add = tdm/2");
    const FrameNumber otherReply = Reply(20, "6", "Add = tdm/2");
    const FrameNumber reply = Reply(10, "5", "Add = tdm/1");
    const FrameNumber repeated = Request(10, "$", "Add = tdm/1");
    const FrameNumber modify = Request(11, "5", "Modify = tdm/1");
    const FrameNumber otherModify = Request(21, "6", "Modify = tdm/2");
    const FrameNumber otherModified = Reply(21, "6", "Modify = tdm/2");
    const FrameNumber modified = Reply(11, "5", "Modify = tdm/1");
    const FrameNumber subtract = Request(12, "5", "Subtract = tdm/1");
    const FrameNumber otherSubtract = Request(22, "6", "Subtract = tdm/2");
    const FrameNumber subtracted = Reply(12, "5", "Subtract = tdm/1");
    const FrameNumber otherSubtracted = Reply(22, "6", "Subtract = tdm/2");
    Load();
    const Frames context{add, reply, repeated, modify, modified, subtract, subtracted};
    for (const FrameNumber start : {add, reply}) {
        EXPECT_EQ(GetFrames(Build(start)), context) << "from frame " << start;
    }
    // From the Modify the Add request waits for its reply; its repetition comes after the reply.
    EXPECT_EQ(GetFrames(Build(modify)),
              (Frames{reply, repeated, modify, modified, subtract, subtracted, add}));
    const CCallFlow other = Build(otherSubtracted);
    EXPECT_EQ(GetFrames(other),
              (Frames{otherReply, otherModify, otherModified, otherSubtract, otherSubtracted, otherAdd}));
    EXPECT_EQ(other.GetSummary(), "6");
}

// The conversation of SetUpCall in the binary encoding gives the same call.
TEST_F(MegacoCallFlow, BinaryConversationIsTheSameCall) {
    At(10);
    const Host controller("10.0.0.1", 2945);
    const Host gateway("10.0.0.2", 2945);
    Add(UdpFrame(controller, gateway, BinaryMegacoRequest(10, {{kMegacoChooseContext, {{0}}}})));
    Add(UdpFrame(gateway, controller, BinaryMegacoReply(10, {{5, {{0}}}})));
    Add(UdpFrame(controller, gateway, BinaryMegacoRequest(11, {{5, {{2}}}})));
    Add(UdpFrame(gateway, controller, BinaryMegacoReply(11, {{5, {{2}}}})));
    Add(UdpFrame(controller, gateway, BinaryMegacoRequest(12, {{5, {{3}}}})));
    Add(UdpFrame(gateway, controller, BinaryMegacoReply(12, {{5, {{3}}}})));
    Load();
    for (const FrameNumber start : {0, 1}) {
        const CCallFlow flow = Build(start);
        EXPECT_EQ(GetFrames(flow), (Frames{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(flow.GetSummary(), "5");
        EXPECT_EQ(flow.GetEndpointRecords().size(), 1U);
    }
    // From the Modify reply too, the Add joining after the walk.
    EXPECT_EQ(Build(3).GetEntries().size(), 6U);
}

TEST_F(MegacoCallFlow, AddSeenBeforeItsReplyJoinsAfterTheWalkAndStartsNothing) {
    SetUpCall();
    Load();
    const CCallFlow flow = Build(3);
    EXPECT_EQ(GetFrames(flow), (Frames{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(flow.GetSummary(), "5");
    EXPECT_TRUE(flow.GetEndpointRecords().empty());
    EXPECT_EQ(flow.GetEntries().back()->callId, "5");
}

TEST_F(MegacoCallFlow, RequestForANewContextWithoutItsReplyIsAFlowOfItsOwn) {
    At(10);
    const FrameNumber lone = Request(20, "$", "Add = tdm/1");
    Request(21, "$", "Add = tdm/2");
    Reply(21, "7", "Add = tdm/2");
    Load();
    const CCallFlow flow = Build(lone);
    EXPECT_EQ(GetFrames(flow), (Frames{lone}));
    EXPECT_EQ(flow.GetSummary(), "20");
}

TEST_F(MegacoCallFlow, AddRequestSelectedFindsItsContextInTheReply) {
    SetUpCall();
    Load();
    const CCallFlow flow = Build(0);
    EXPECT_EQ(GetFrames(flow), (Frames{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(flow.GetSummary(), "5");
    EXPECT_EQ(flow.GetEndpointRecords().size(), 1U);
}

// The far end is behind NAT: the gateway sends from the endpoint that its reply announced (RFC 4961) to the
// far end's public address, which no descriptor names. That stream joins the context's call in a leg of its
// own; what someone else sends there stays out.
TEST_F(MegacoCallFlow, StreamSentFromTheGatewaysEndpointWhereNobodyAnnouncedJoins) {
    const Host media("10.0.0.7", 3456);
    const Host farPublic("192.0.2.7", 6000);
    At(10);
    Request(10, "$", "Add = tdm/1, Add = $");
    const FrameNumber reply = Reply(10, "5",
                                    "Add = tdm/1, Add = rtp/1 { Media { Stream = 1 { Local {\n"
                                    "v=0\nc=IN IP4 10.0.0.7\nm=audio 3456 RTP/AVP 0\n} } } }");
    const FrameNumber toGateway = Add(UdpFrame(farPublic, media, RtpPacket({.ssrc = 1})));
    const FrameNumber fromGateway = Add(UdpFrame(media, farPublic, RtpPacket({.ssrc = 2})));
    const FrameNumber stranger = Add(UdpFrame(Host("10.0.0.8", 8000), farPublic, RtpPacket({.ssrc = 3})));
    const FrameNumber again = Add(UdpFrame(media, farPublic, RtpPacket({.sequenceNumber = 1, .ssrc = 2})));
    const FrameNumber subtract = Request(11, "5", "Subtract = tdm/1");
    Load();

    const CCallFlow flow = Build(reply);
    ASSERT_EQ(GetFrames(flow), (Frames{0, reply, toGateway, fromGateway, again, subtract}));
    const Legs legs = GetLegs(flow);
    EXPECT_NE(legs[3].second, legs[2].second);
    EXPECT_EQ(legs[4].second, legs[3].second);
    EXPECT_EQ(flow.FindLegMessage(legs[3].second, {again})->callId, "5");
    // Opened from its packets, the stream is the call.
    EXPECT_EQ(GetFrames(Build(fromGateway)), GetFrames(flow));
    EXPECT_EQ(GetFrames(Build(stranger)), Frames{stranger});
}

// The fax call of a real capture: the Add to a new context, its reply with context 191, and everything of
// that context up to its Subtract.
TEST(MegacoRealCall, ContextOfARealCaptureIsOneCall) {
    SKIP_WITHOUT_CAPTURES();
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.Clear();
    const std::filesystem::path path = RealCapture("megaco/FAX-Call-t38-CA-TDM-SIP-FB-1.pcap");
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    // Frame numbers count from 0 here, from 1 in tshark.
    for (const FrameNumber start : {20, 21, 7203}) {
        CCallFlow flow;
        flow.Build(start, kDefaultCallSearchWindow);
        std::vector<FrameNumber> signalling;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            if (message->kind == CallMessageKind::Megaco) {
                signalling.push_back(message->frameNumber);
            }
        }
        EXPECT_EQ(flow.GetSummary(), "191") << "from frame " << start;
        EXPECT_THAT(signalling, testing::IsSupersetOf({20, 21, 55, 7200, 7203})) << "from frame " << start;
        EXPECT_EQ(signalling.size(), 26U) << "from frame " << start;
    }
    database.Clear();
}

}  // namespace
}  // namespace tamsor::test
