#include <algorithm>
#include <iterator>

#include "engine/calls/flow/call_stream.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;

class SipCallFlow : public CallFlowFixture {
protected:
    FrameNumber Sip(const std::string& text) {
        return Add(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060), text));
    }

    FrameNumber Rtp(const Host& to, RtpHeader header = {}) {
        return Add(UdpFrame(Host("10.0.0.9", 9000), to, RtpPacket(header)));
    }

    FrameNumber Rtcp(const Host& to, const Packet& report) {
        return Add(UdpFrame(Host("10.0.0.9", 9001), to.WithPort(to.port + 1), report));
    }

    // Frames 0 to 4.
    void SetUpCall() {
        Sip(call_.Request("INVITE", AudioSdp(alice_, "0 97", {"97 PCMU/8000"})));
        Sip(call_.Response("100 Trying"));
        Sip(call_.Response("180 Ringing"));
        Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_)));
        Sip(call_.Request("ACK"));
    }

    const Host alice_{"10.0.0.1", 4000};
    const Host bob_{"10.0.0.2", 6000};
    const SipDialog call_;
    const SipDialog other_{"other@example.com"};
};

TEST_F(SipCallFlow, CollectsSignallingAndMediaFromAnyOfItsFrames) {
    SetUpCall();
    Rtp(alice_, {.payloadType = 97});
    Rtp(bob_);
    Rtp(bob_.WithPort(6002));
    Rtp(bob_, {.ssrc = 2});
    Rtcp(bob_, RtcpReceiverReport(1));
    Sip(other_.Request("INVITE"));
    Sip(call_.Request("BYE"));

    for (const StoreLimits limits : {StoreLimits{kAll, kAll}, StoreLimits{kAll, 1, 2}}) {
        Load(limits);
        const CCallFlow flow = Build(0);
        EXPECT_EQ(
            GetLegs(flow),
            (Legs{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 4}, {6, 6}, {8, 7}, {9, 4}, {9, 6}, {11, 0}}));
        EXPECT_EQ(flow.GetSummary(), call_.callId);
        EXPECT_EQ(flow.FindLegMessage(4, {5})->summary, "RTP->PCMU");
        EXPECT_EQ(flow.FindLegMessage(6, {6})->callId, call_.callId);
        ASSERT_EQ(flow.GetEndpointRecords().size(), 1U);
        EXPECT_EQ(flow.GetEndpointRecords()[0].destinationAddress, "10.0.0.2");
        for (const FrameNumber start : {5, 8, 9, 11}) {
            EXPECT_EQ(GetFrames(Build(start)), GetFrames(flow)) << "from frame " << start;
        }
    }
}

TEST_F(SipCallFlow, AnotherCallTakesAnEndpointOver) {
    SetUpCall();
    const FrameNumber ours = Rtp(alice_);
    const FrameNumber invite = Sip(other_.Request("INVITE", AudioSdp(alice_)));
    const FrameNumber theirs = Rtp(alice_);
    Load();
    EXPECT_EQ(GetFrames(Build(0)), (Frames{0, 1, 2, 3, 4, ours}));
    EXPECT_EQ(GetFrames(Build(theirs)), (Frames{invite, theirs}));
}

// Four hundred calls overlap, each with four messages ten seconds apart; the store keeps all, spills all
// but one frame, or keeps only the newest 500 frames.
TEST_F(SipCallFlow, CallIsItsOwnFramesAmongManyInMemoryOnDiskOrSliding) {
    constexpr int kCalls = 400;
    constexpr const char* kSteps[] = {"INVITE", "ACK", "INFO", "BYE"};
    std::vector<SipDialog> calls(kCalls);
    std::vector<Frames> written(kCalls);
    for (int call = 0; call < kCalls; ++call) {
        calls[call].callId = "call-" + std::to_string(call) + "@example.com";
    }
    for (int step = 0; step < 4; ++step) {
        At(step * 10);
        for (int call = 0; call < kCalls; ++call) {
            written[call].push_back(Sip(calls[call].Request(kSteps[step])));
        }
    }
    constexpr FrameNumber kEnd = 4 * kCalls;
    constexpr std::uint32_t kKept = 500;
    for (const StoreLimits limits :
         {StoreLimits{kAll, kAll}, StoreLimits{kAll, 1, 2}, StoreLimits{kKept, kKept}}) {
        Load(limits);
        const FrameNumber firstKept = limits.total == kKept ? kEnd - kKept : 0;
        for (const int call : {0, 1, 199, 273, kCalls - 1}) {
            Frames expected;
            std::ranges::copy_if(written[call], std::back_inserter(expected),
                                 [&](FrameNumber frame) { return frame >= firstKept; });
            EXPECT_EQ(GetFrames(Build(expected.back())), expected) << "call " << call;
        }
        CCallKeyIndex::Selection first({LayerTypeId::Sip});
        first.AddCallId(calls[0].callId);
        const FrameNumber found =
            CFrameDatabase::Instance().GetCallKeys().FindFirst({0, written[0].back()}, first);
        EXPECT_EQ(found, firstKept == 0 ? FrameNumber{0} : kNoFrame);
    }
}

TEST_F(SipCallFlow, WindowIsWholeSecondsAndEndsAtAFrameFromTheFuture) {
    for (const int seconds : {10, 11, 20, 19, 29, 30, 21}) {
        At(seconds);
        Sip(call_.Request(seconds == 10 ? "INVITE" : "INFO"));
    }
    Load();
    const CCallFlow withoutInvite = Build(2, 10);
    EXPECT_EQ(GetFrames(withoutInvite), (Frames{1, 2, 3, 4}));
    EXPECT_TRUE(withoutInvite.GetEndpointRecords().empty());
    EXPECT_EQ(GetFrames(Build(3, 10)), Frames{3});
    EXPECT_EQ(GetFrames(Build(2, 0)), Frames{});

    CCallFlow all = Build(0, 0xFFFFFFFF);
    all.SortEntries();
    EXPECT_EQ(GetFrames(all), (Frames{0, 1, 3, 2, 6, 4, 5}));
}

TEST_F(SipCallFlow, StreamBelongsToOneCallOfAFlow) {
    SetUpCall();
    Rtp(alice_);
    Rtp(alice_, {.ssrc = 2});
    Load();
    CCallFlow flow;
    for (int build = 0; build < 7; ++build) {
        flow.Build(0, kDefaultCallSearchWindow);
    }
    EXPECT_EQ(flow.GetEntries().size(), 7U * 5 + 2);
    EXPECT_EQ(flow.GetEndpointRecords().size(), 5U);
}

TEST_F(SipCallFlow, EndpointTiesAHundredStreams) {
    SetUpCall();
    for (std::uint32_t ssrc = 1; ssrc <= 101; ++ssrc) {
        Rtp(bob_, {.ssrc = ssrc});
    }
    Load();
    EXPECT_EQ(CollectStreams(Build(0)).size(), 100U);
}

TEST_F(SipCallFlow, StreamWithoutSignallingIsAFlowOfItsOwn) {
    Rtp(alice_, {.ssrc = 1});
    Rtp(alice_, {.ssrc = 2});
    Rtp(bob_, {.ssrc = 1});
    const FrameNumber selected = Rtp(alice_, {.ssrc = 1});
    Rtcp(alice_, RtcpReceiverReport(1));
    Load();
    EXPECT_EQ(GetLegs(Build(selected)), (Legs{{0, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(GetLegs(Build(99)), Legs{});
}

TEST_F(SipCallFlow, SlidingStoreLeavesTheNewestFrames) {
    for (int i = 0; i < 3000; ++i) {
        Rtp(alice_);
    }
    Load({3, 3});
    EXPECT_EQ(GetFrames(Build(2998)), (Frames{2997, 2998, 2999}));
    EXPECT_EQ(CFrameDatabase::Instance().GetIndex().FindFirst({0, 1000}, {LayerTypeId::Rtp}), kNoFrame);
}

TEST_F(SipCallFlow, SpilledStreamHasVoiceAndRoundTrip) {
    constexpr std::uint32_t kSecond = 0x10000;
    SetUpCall();
    // The endpoint's own leg goes to another stream, so no RTCP entry has the leg of the measured one.
    Rtp(alice_, {.ssrc = 9});
    Rtp(alice_, {.payloadType = 13, .sequenceNumber = 1, .timestamp = 160, .ssrc = 1});
    Rtp(alice_, {.payloadType = 97, .sequenceNumber = 2, .timestamp = 320, .ssrc = 1});
    Rtcp(bob_, RtcpSenderReport(2, 500ULL << 32, 0, {{1, 10 * kSecond, kSecond}}));
    Rtcp(alice_, RtcpSenderReport(1, 12ULL << 32, 0, {{2, 500 * kSecond, kSecond / 2}}));
    Load({kAll, 1, 2});

    const CallStream stream = CollectStreams(Build(0)).at(1);
    const CallStream::FirstVoice voice = stream.FindFirstVoice().value();
    EXPECT_EQ(voice.descriptor.value().GetName(), "PCMU");
    CRtpStreamStats stats;
    stats.RegisterSsrc({}, voice.ssrc);
    CFixedJitterBuffer emulator(20);
    stream.Replay(stats, &emulator);
    EXPECT_EQ(stats.GetReceived(), 2U);
    EXPECT_EQ(stats.GetVoiceQuality().value().averageRttMs, 500);
    ASSERT_TRUE(emulator.DecodeToFile(folder_ / "voice.pcm", 0, 0));
    EXPECT_EQ(emulator.GetPackets().back().state, PlayoutState::NoProblem);
    EXPECT_EQ(emulator.GetPackets().back().outputSamples, 160);

    ASSERT_TRUE(stream.WritePacketLog(folder_ / "packets.csv"));
    EXPECT_EQ(ReadFile(folder_ / "packets.csv"),
              "RX TimeStamp,RTP TimeStamp,SSRC,Payload Type,Seq No,Deviation (D),Jitter,SQS Bin\r\n"
              "0,160,1,13,1,Probation,0,NA\r\n160,320,1,97,2,Probation,0,NA\r\n");
    EXPECT_FALSE(stream.WritePacketLog("/dev/full"));
    EXPECT_FALSE(stream.WritePacketLog(folder_ / "missing" / "packets.csv"));
}

}  // namespace
}  // namespace tamsor::test
