// H.323 calls: RAS, H.225 and H.245 of one call identifier, the RAS replies of its requests, and its media.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/calls/fax/fax_metrics.h"
#include "engine/calls/fax/fax_sessions.h"
#include "engine/calls/flow/frame_walk.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/h323_packets.h"
#include "tests/support/packets/rtp_packets.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;

constexpr std::string_view kCallId = kRasCallId;

class H323CallFlow : public CallFlowFixture {
protected:
    FrameNumber Ras(Packet (*make)(std::uint16_t), std::uint16_t sequenceNumber, bool fromEndpoint) {
        const Packet message = make(sequenceNumber);
        return fromEndpoint ? Add(UdpFrame(endpoint_, gatekeeper_, message))
                            : Add(UdpFrame(gatekeeper_, endpoint_, message));
    }

    static std::string Transactions(const CCallFlow& flow) {
        std::string text;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            text += message->transaction + "/" + message->callId + " ";
        }
        return text;
    }

    const Host endpoint_{"17.2.0.124", 2034};
    const Host gatekeeper_{"17.2.0.161", 1719};
};

TEST_F(H323CallFlow, RasRepliesJoinByTheirRequestsSequenceNumber) {
    const FrameNumber request = Ras(RasAdmissionRequest, 12, true);
    const FrameNumber confirm = Ras(RasAdmissionConfirm, 12, false);
    const FrameNumber other = Ras(RasAdmissionConfirm, 13, false);
    Load();
    const CCallFlow flow = Build(request);
    EXPECT_EQ(GetFrames(flow), (Frames{request, confirm}));
    // The confirm takes the request's call identifier.
    EXPECT_EQ(Transactions(flow), "12/" + std::string(kCallId) + " 12/" + std::string(kCallId) + " ");
    EXPECT_EQ(GetFrames(Build(confirm)), (Frames{request, confirm}));
    EXPECT_EQ(Build(confirm).GetSummary(), kCallId);
    // A confirm of no known request is a flow of its transaction.
    EXPECT_EQ(GetFrames(Build(other)), (Frames{other}));
}

// Two calls' admissions in turn: each request names its call, and each confirm only the sequence number of
// its request.
TEST_F(H323CallFlow, InterleavedAdmissionsKeepTheirOwnConfirms) {
    Packet other = RasAdmissionRequest(13);
    const Packet callId = FromHex(kRasCallId);
    const auto at = std::ranges::search(other, callId).begin();
    ASSERT_NE(at, other.end());
    at[callId.size() - 1] = 0x07;
    const FrameNumber request = Ras(RasAdmissionRequest, 12, true);
    const FrameNumber otherRequest = Add(UdpFrame(endpoint_, gatekeeper_, other));
    const FrameNumber otherConfirm = Ras(RasAdmissionConfirm, 13, false);
    const FrameNumber confirm = Ras(RasAdmissionConfirm, 12, false);
    Load();
    for (const FrameNumber start : {request, confirm}) {
        EXPECT_EQ(GetFrames(Build(start)), (Frames{request, confirm})) << "from frame " << start;
    }
    for (const FrameNumber start : {otherRequest, otherConfirm}) {
        const CCallFlow flow = Build(start);
        EXPECT_EQ(GetFrames(flow), (Frames{otherRequest, otherConfirm})) << "from frame " << start;
        EXPECT_EQ(flow.GetSummary(), std::string(kRasCallId.substr(0, 30)) + "07") << "from frame " << start;
    }
}

TEST_F(H323CallFlow, AConfirmWhoseRequestIsOutOfReachGathersItsTransactionOnly) {
    At(0);
    Ras(RasAdmissionRequest, 12, true);
    At(20);
    const FrameNumber confirm = Ras(RasAdmissionConfirm, 12, false);
    Ras(RasAdmissionConfirm, 13, false);
    const FrameNumber repeated = Ras(RasAdmissionConfirm, 12, false);
    Load();
    EXPECT_EQ(GetFrames(Build(confirm, 10)), (Frames{confirm, repeated}));
    EXPECT_EQ(Build(confirm, 10).GetEndpointRecords().size(), 0u);
    EXPECT_EQ(GetFrames(Build(confirm, 30)).size(), 3u);
}

// The callee is behind NAT: the caller sends from the endpoint that its channel announced (RFC 4961) to the
// callee's public address, which no channel names. That stream joins the call in a leg of its own; what
// someone else sends there stays out.
TEST_F(H323CallFlow, StreamSentFromAChannelsEndpointWhereNobodyAnnouncedJoins) {
    const Host caller("10.1.3.143", 32803);
    const Host callee("10.1.6.18", 1720);
    const Host media("10.1.3.143", 5000);  // as the acknowledgement names it
    const Host calleePublic("192.0.2.7", 6000);
    TcpConnection signalling(caller, callee);
    TcpConnection control(caller.WithPort(40000), callee.WithPort(1232));  // as the Connect names it
    const FrameNumber setup = Add(signalling.FromClient(H225Setup()));
    Add(signalling.FromServer(H225Connect()));
    Add(control.FromClient(H245OpenLogicalChannelAck()));
    const FrameNumber toChannel = Add(UdpFrame(calleePublic, media, RtpPacket({.ssrc = 1})));
    const FrameNumber fromChannel = Add(UdpFrame(media, calleePublic, RtpPacket({.ssrc = 2})));
    const FrameNumber stranger = Add(UdpFrame(Host("10.0.0.8", 8000), calleePublic, RtpPacket({.ssrc = 3})));
    const FrameNumber again = Add(UdpFrame(media, calleePublic, RtpPacket({.sequenceNumber = 1, .ssrc = 2})));
    Load();

    const CCallFlow flow = Build(setup);
    ASSERT_EQ(GetFrames(flow), (Frames{setup, 1, 2, toChannel, fromChannel, again}));
    const Legs legs = GetLegs(flow);
    EXPECT_NE(legs[4].second, legs[3].second);
    EXPECT_EQ(legs[5].second, legs[4].second);
    EXPECT_EQ(flow.FindLegMessage(legs[4].second, {again})->callId, kH225CallId);
    // Opened from its packets, the stream is the call.
    EXPECT_EQ(GetFrames(Build(fromChannel)), GetFrames(flow));
    EXPECT_EQ(GetFrames(Build(stranger)), Frames{stranger});
}

class RealH323Call : public testing::Test {
protected:
    void TearDown() override { CFrameDatabase::Instance().CreateStore(kAll, kAll, kAll); }

    static void Load(std::string_view name) {
        const std::filesystem::path path = RealCapture(name);
        CFrameDatabase& database = CFrameDatabase::Instance();
        database.CreateStore(kAll, kAll, kAll);
        ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    }

    // Kind and summary of each entry that is not RTP, and the number of RTP packets.
    static std::pair<std::vector<std::string>, int> Describe(const CCallFlow& flow) {
        std::pair<std::vector<std::string>, int> described;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            if (message->kind == CallMessageKind::Rtp) {
                ++described.second;
            } else {
                described.first.push_back(message->summary);
            }
        }
        return described;
    }

    static CCallFlow Build(FrameNumber frame) {
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(frame, kDefaultCallSearchWindow);
        return flow;
    }

    static constexpr std::uint32_t kAll = 100'000;
};

TEST_F(RealH323Call, SignallingAndMediaOfTheCallFromAnyOfItsMessages) {
    SKIP_WITHOUT_CAPTURES();
    Load("h323/rtp_example.pcap");
    // Frame 15 is the first H.245 message, on the channel that the Connect announced.
    const CCallFlow flow = Build(14);
    const auto [signalling, rtp] = Describe(flow);
    ASSERT_GE(signalling.size(), 16u);
    EXPECT_EQ(signalling[0], "H.225->Setup");
    EXPECT_EQ(signalling[4], "H.245->terminalCapabilitySet");
    EXPECT_EQ(rtp, 465);  // every RTP packet of the capture, as tshark counts them
    EXPECT_EQ(flow.GetSummary(), "C0FEF93ECD9ED6119AB2000476222017");
    ASSERT_EQ(flow.GetEndpointRecords().size(), 1u);
    EXPECT_EQ(flow.GetEndpointRecords()[0].kind, CallMessageKind::H323);
    EXPECT_EQ(Describe(Build(3)), Describe(flow));
}

TEST_F(RealH323Call, AdmissionAndCallSignallingOfOneCall) {
    SKIP_WITHOUT_CAPTURES();
    Load("h323/h323.pcap");
    std::optional<FrameNumber> confirm;
    for (FrameNumber number = 0; !confirm && number < 200; ++number) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
        if (frame && frame->layer->GetName() == "H.225-RAS->admissionConfirm") {
            confirm = number;
        }
    }
    ASSERT_TRUE(confirm);
    const CCallFlow flow = Build(*confirm);
    EXPECT_EQ(Describe(flow).first,
              (std::vector<std::string>{"H.225-RAS->admissionRequest", "H.225-RAS->admissionConfirm",
                                        "H.225->Setup", "H.225-RAS->infoRequest", "H.225-RAS->infoRequest",
                                        "H.225-RAS->disengageRequest", "H.225-RAS->disengageRequest"}));
    EXPECT_EQ(flow.GetSummary(), kCallId);
}

TEST_F(RealH323Call, AFaxCallHasOneSessionWithTheFiguresOfItsT38Packets) {
    SKIP_WITHOUT_CAPTURES();
    Load("fax/fax_t38_h323_ogw.pcapng");
    // Frame 5 is the Setup.
    const CCallFlow flow = Build(4);
    const std::map<std::uint16_t, CCallFlow> sessions = SplitFaxSessions(flow);
    ASSERT_EQ(sessions.size(), 1u);
    const std::string metrics = ComputeFaxMetrics(sessions.begin()->second);
    // tshark finds the same 93 indicators and 323 data packets, and two more that only its own
    // reassembly of their HDLC frames calls malformed.
    EXPECT_THAT(metrics, testing::StartsWith("Number of T.38 Packets:418\n"
                                             "Number of T.30 Events:93\n"
                                             "Number of T.38 Data Packets:325\n"));
    EXPECT_THAT(metrics, testing::HasSubstr("Training :V.29 9600 Modulation Training\n"));
    EXPECT_THAT(metrics, testing::HasSubstr("Data Modulation :V.29 9600\n"));
    EXPECT_THAT(metrics, testing::HasSubstr("Number of HDLC-OK :44\nNumber of HDLC-BAD :1\n"));
    // Distinct sequence numbers: tshark's 279 and 75, and the two packets above.
    EXPECT_THAT(metrics, testing::HasSubstr("Unique Packets (from emitting terminal):281\n"
                                            "Unique Packets (from receiving terminal):75\n"
                                            "Lost Packets :0\n"));
}

}  // namespace
}  // namespace tamsor::test
