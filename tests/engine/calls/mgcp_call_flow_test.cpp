// MGCP calls: the call id, the transactions, the endpoint of the first CRCX and the seconds before it.
#include <gmock/gmock.h>

#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/layers/mgcp/mgcp_layer.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;

constexpr std::string_view kEndpoint = "aaln/1@gw.example.net";

class MgcpCallFlow : public CallFlowFixture {
protected:
    // A command from the call agent; an empty call id leaves the parameter out.
    FrameNumber Command(std::string_view verb, int transaction, std::string_view callId = {},
                        std::string_view endpoint = kEndpoint, std::string_view body = {}) {
        std::string text = std::string(verb) + " " + std::to_string(transaction) + " " +
                           std::string(endpoint) + " MGCP 1.0\r\n";
        if (!callId.empty()) {
            text += "C: " + std::string(callId) + "\r\n";
        }
        if (!body.empty()) {
            text += "\r\n" + std::string(body);
        }
        return Add(UdpFrame(agent_, gateway_, text));
    }

    // The gateway's answer, or its own notification.
    FrameNumber Response(int transaction, std::string_view body = {}, int code = 200) {
        std::string text = std::to_string(code) + " " + std::to_string(transaction) + " OK\r\n";
        if (!body.empty()) {
            text += "I: 1\r\n\r\n" + std::string(body);
        }
        return Add(UdpFrame(gateway_, agent_, text));
    }

    FrameNumber Notify(int transaction, std::string_view endpoint = kEndpoint) {
        return Add(UdpFrame(gateway_, agent_,
                            "NTFY " + std::to_string(transaction) + " " + std::string(endpoint) +
                                " MGCP 1.0\r\nO: l/hd\r\n"));
    }

    FrameNumber Rtp(const Host& to) { return Add(UdpFrame(Host("10.0.0.8", 9000), to, RtpPacket({}))); }

    static std::string Sdp(const Host& media) {
        return "v=0\r\nc=IN IP4 " + media.address.ToText() + "\r\nm=audio " + std::to_string(media.port) +
               " RTP/AVP 0\r\n";
    }

    const Host agent_{"10.0.0.1", 2727};
    const Host gateway_{"10.0.0.2", 2427};
    const Host media_{"10.0.0.9", 4000};
};

TEST_F(MgcpCallFlow, CallIsTheCrcxTransactionsEndpointAndTheNotificationsBeforeIt) {
    At(10);
    const FrameNumber ntfy = Notify(100);
    Response(100);
    Command("RQNT", 101);
    Response(101);
    At(11);
    const FrameNumber crcx = Command("CRCX", 102, "call-1");
    const FrameNumber answer = Response(102, Sdp(media_));
    const FrameNumber media = Rtp(media_);
    Command("RQNT", 103);
    Response(103);
    Command("RQNT", 104, "call-1", "aaln/2@gw.example.net");  // not the call's endpoint
    Command("CRCX", 105, "call-2", "aaln/2@gw.example.net");
    Response(105);
    const FrameNumber mdcx = Command("MDCX", 106, "call-1");
    Command("DLCX", 107, "call-1");
    const FrameNumber last = Response(107);
    Load();

    const Frames expected{crcx, answer, media, 7, 8, mdcx, last - 1, last, ntfy, 1, 2, 3};
    for (const FrameNumber start : {crcx, answer, ntfy, mdcx}) {
        const CCallFlow flow = Build(start);
        EXPECT_EQ(GetFrames(flow), expected) << "from frame " << start;
        EXPECT_EQ(flow.GetSummary(), "call-1") << "from frame " << start;
        ASSERT_EQ(flow.GetEndpointRecords().size(), 1U);
        EXPECT_EQ(flow.GetEndpointRecords()[0].callId, "call-1");
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            EXPECT_EQ(message->callId, "call-1") << "frame " << message->frameNumber;
        }
    }
    // The CRCX announced no media of its own, and after the build it still has none.
    EXPECT_FALSE(StoredFrame::Fetch(crcx)->layer->HasMediaChannels());
}

TEST_F(MgcpCallFlow, LookBackReachesUnderThreeSeconds) {
    At(7);
    Notify(100);
    At(8);
    const FrameNumber near = Notify(101);
    At(10);
    const FrameNumber crcx = Command("CRCX", 102, "call-1");
    Load();
    EXPECT_EQ(GetFrames(Build(crcx)), (Frames{crcx, near}));
}

TEST_F(MgcpCallFlow, LookBackAddsWhatTheWalkFoundOnlyOnce) {
    At(10);
    const FrameNumber rqnt = Command("RQNT", 100, "call-1");
    const FrameNumber answer = Response(100);
    const FrameNumber crcx = Command("CRCX", 101, "call-1");
    Load();
    EXPECT_EQ(GetFrames(Build(crcx)), (Frames{rqnt, answer, crcx}));
}

// The gateway may write its endpoint in other letters than the call agent does.
TEST_F(MgcpCallFlow, EndpointsAreTheSameInAnyLetterCase) {
    At(10);
    const FrameNumber early = Notify(99, "AALN/1@GW.example.net");
    At(11);
    const FrameNumber crcx = Command("CRCX", 100, "call-1");
    const FrameNumber digits = Notify(101, "AALN/1@gw.EXAMPLE.net");
    const FrameNumber answer = Response(101);
    Load();
    for (const FrameNumber start : {crcx, early}) {
        EXPECT_EQ(GetFrames(Build(start)), (Frames{crcx, digits, answer, early})) << "from frame " << start;
    }
}

TEST_F(MgcpCallFlow, AnotherCallOnTheEndpointEndsItsTracking) {
    At(10);
    const FrameNumber crcx = Command("CRCX", 100, "call-1");
    const FrameNumber tracked = Command("RQNT", 101);
    Command("CRCX", 102, "call-2");
    Command("RQNT", 103);
    const FrameNumber dlcx = Command("DLCX", 104, "call-1");
    Load();
    EXPECT_EQ(GetFrames(Build(crcx)), (Frames{crcx, tracked, dlcx}));
}

// Two calls of one gateway, message by message in turn: each keeps its responses, which only their
// transaction ties to it, its notifications, which only the endpoint ties, and its media.
TEST_F(MgcpCallFlow, InterleavedCallsOfOneGatewayKeepTheirOwnMessages) {
    constexpr std::string_view kOther = "aaln/2@gw.example.net";
    const Host otherMedia("10.0.0.9", 4002);
    At(10);
    Frames first;
    Frames second;
    first.push_back(Command("CRCX", 200, "call-1"));
    second.push_back(Command("CRCX", 300, "call-2", kOther));
    first.push_back(Response(200, Sdp(media_)));
    second.push_back(Response(300, Sdp(otherMedia)));
    first.push_back(Rtp(media_));
    second.push_back(Rtp(otherMedia));
    first.push_back(Notify(201, "AALN/1@GW.EXAMPLE.NET"));
    second.push_back(Notify(301, kOther));
    first.push_back(Response(201));
    second.push_back(Response(301));
    first.push_back(Command("DLCX", 202, "call-1"));
    second.push_back(Command("DLCX", 302, "call-2", kOther));
    first.push_back(Response(202));
    second.push_back(Response(302));
    Load();
    for (const auto& [call, frames] : {std::pair("call-1", first), std::pair("call-2", second)}) {
        for (const FrameNumber start : {frames[0], frames[1], frames[3], frames.back()}) {
            const CCallFlow flow = Build(start);
            EXPECT_EQ(GetFrames(flow), frames) << call << " from frame " << start;
            EXPECT_EQ(flow.GetSummary(), call) << "from frame " << start;
        }
    }
}

TEST_F(MgcpCallFlow, ResponseWithoutItsCommandIsAFlowOfItsTransaction) {
    At(10);
    Command("CRCX", 100, "call-1");
    At(40);
    const FrameNumber answer = Response(100, Sdp(media_));
    const FrameNumber media = Rtp(media_);
    Response(101);
    Load();
    const CCallFlow flow = Build(answer, 20);
    EXPECT_EQ(GetFrames(flow), (Frames{answer, media}));
    EXPECT_TRUE(flow.GetEndpointRecords().empty());
}

// A CRCX without media lends the first media of its call to the merge search, and only to it.
TEST_F(MgcpCallFlow, MergeSearchSeesTheMediaThatTheResponseAnnounced) {
    UseOnlyMergeRule({.protocolText = "MGCP", .eventText = "Media Endpoint (IP:Port)"},
                     {.protocolText = "SIP", .eventText = "Media Endpoint (IP:Port)"});
    MediaSettings::Instance() = {};

    At(10);
    const FrameNumber crcx = Command("CRCX", 100, "call-1");
    const FrameNumber answer = Response(100, Sdp(media_));
    const SipDialog dialog;
    const FrameNumber invite = Add(
        UdpFrame(Host("10.0.1.1", 5060), Host("10.0.1.2", 5060), dialog.Request("INVITE", AudioSdp(media_))));
    Load();
    const CCallFlow flow = Build(crcx);
    CMergeRuleSet::Instance() = {};
    EXPECT_EQ(GetFrames(flow), (Frames{crcx, answer, invite}));
    EXPECT_EQ(flow.GetEndpointRecords().size(), 2U);
    EXPECT_FALSE(StoredFrame::Fetch(crcx)->layer->HasMediaChannels());
}

// The gateway of a real capture reports the dialled digits in NTFYs that write its endpoint in small
// letters, and the call agent's commands in capitals; the digits belong to the call. Responses to them that
// the capture cut short have lost their transaction id, and stay out.
TEST(MgcpRealCall, DigitsOfARealCaptureAreInItsCall) {
    SKIP_WITHOUT_CAPTURES();
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.Clear();
    const std::filesystem::path path = RealCapture("mgcp/mgcp_dtmf_oob.pcapng");
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    // Frame numbers count from 0 here, from 1 in tshark.
    const Frames digits{419, 613, 642, 660, 692, 740, 1729};
    for (const FrameNumber start : {14, 15, 1731}) {
        CCallFlow flow;
        flow.Build(start, kDefaultCallSearchWindow);
        Frames signalling;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            if (message->kind == CallMessageKind::Mgcp) {
                signalling.push_back(message->frameNumber);
            }
        }
        EXPECT_EQ(flow.GetSummary(), "A000000001b78fbd000000F5") << "from frame " << start;
        EXPECT_THAT(signalling, testing::IsSupersetOf(digits)) << "from frame " << start;
        EXPECT_THAT(signalling, testing::IsSupersetOf({14, 15, 1731, 1734})) << "from frame " << start;
        EXPECT_EQ(signalling.size(), 31U) << "from frame " << start;
    }
    database.Clear();
}

}  // namespace
}  // namespace tamsor::test
