/*
 * Writes SIP, RTP and RTCP frames to a capture, loads them into the frame store and checks which
 * of them CCallFlow::Build gathers into a call, in which legs, and how the streams of that call
 * are then measured. Signalling joins by its Call-ID; media joins by the endpoints that SDP
 * announced, and a later announcement by another call can take an endpoint over. Frame numbers
 * count from 0 in the order of writing, which is how the tests predict them. Frames are written
 * first, then loaded, then built into a flow. Some tests repeat this with stores that spill frames
 * to disk or drop the oldest.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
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
    // Requests and responses alike go from Alice to Bob, so addresses and direction tell nothing,
    // and the Call-ID alone separates call_ from other_.
    FrameNumber Sip(const std::string& text) {
        return Add(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060), text));
    }

    // No SDP in these tests names the source, so such a packet can join a call by its destination
    // only.
    FrameNumber Rtp(const Host& to, RtpHeader header = {}) {
        return Add(UdpFrame(Host("10.0.0.9", 9000), to, RtpPacket(header)));
    }

    // Both ends use the port above the RTP port, where RTCP conventionally runs; the SDP announces
    // the RTP port.
    FrameNumber Rtcp(const Host& to, const Packet& report) {
        return Add(UdpFrame(Host("10.0.0.9", 9001), to.WithPort(to.port + 1), report));
    }

    // Frames 0 to 4.
    void SetUpCall() {
        // This offer and the 200 OK announce the two media endpoints, which become legs 4 and 6.
        // Type 97 has no fixed meaning, so a summary that says PCMU for it proves that the mapping
        // given here was used.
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
        // Frame 7 goes to a port that nobody announced and frame 10 is another call's INVITE, so
        // both stay out. Frame 8 brings a second SSRC to Bob's endpoint and gets a leg of its own,
        // 7. The RTCP of frame 9 is entered twice, in the legs of both endpoints.
        EXPECT_EQ(
            GetLegs(flow),
            (Legs{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 4}, {6, 6}, {8, 7}, {9, 4}, {9, 6}, {11, 0}}));
        EXPECT_EQ(flow.GetSummary(), call_.callId);
        EXPECT_EQ(flow.FindLegMessage(4, {5})->summary, "RTP->PCMU");
        EXPECT_EQ(flow.FindLegMessage(6, {6})->callId, call_.callId);
        ASSERT_EQ(flow.GetEndpointRecords().size(), 1U);
        EXPECT_EQ(flow.GetEndpointRecords()[0].destinationAddress, "10.0.0.2");
        // Frames 5, 8 and 9 carry no Call-ID: from them the build has to find the call through the
        // endpoint, and then arrive at the same frames as from the INVITE.
        for (const FrameNumber start : {5, 8, 9, 11}) {
            EXPECT_EQ(GetFrames(Build(start)), GetFrames(flow)) << "from frame " << start;
        }
    }
}

// Flows built one after another, of calls whose identifiers are longer and shorter in turn: each packet
// carries its own call's identifier and its own destination, never one left from an earlier build.
TEST_F(SipCallFlow, StreamPacketsCarryTheirOwnCallIdentifierAndDestination) {
    constexpr int kPackets = 8;
    const SipDialog longer{"a-call-identifier-much-longer-than-the-other-one@example.com"};
    const SipDialog shorter{"short-call-id@example.com"};
    const Host carol{"10.0.0.3", 8000};
    Sip(longer.Request("INVITE", AudioSdp(alice_)));
    Sip(shorter.Request("INVITE", AudioSdp(carol)));
    for (int index = 0; index < kPackets; ++index) {
        const auto sequence = static_cast<std::uint16_t>(index);
        Rtp(alice_, {.sequenceNumber = sequence});
        Rtp(carol, {.sequenceNumber = sequence, .ssrc = 2});
    }
    Load();

    const struct {
        FrameNumber start;
        const SipDialog& dialog;
        const Host& destination;
    } cases[] = {{0, longer, alice_}, {1, shorter, carol}, {0, longer, alice_}};
    // The long identifier comes first, then the short one, then the long one again, so text or a
    // destination left over from the build before would show in the second or third.
    for (const auto& [start, dialog, destination] : cases) {
        const CCallFlow flow = Build(start);
        int packets = 0;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            if (message->kind != CallMessageKind::Rtp) {
                continue;
            }
            ++packets;
            EXPECT_EQ(message->callId, dialog.callId);
            ASSERT_EQ(message->mediaEndpoints.size(), 1U);
            EXPECT_EQ(message->mediaEndpoints.front().address, destination.address);
            EXPECT_EQ(message->mediaEndpoints.front().port, destination.port);
        }
        EXPECT_EQ(packets, kPackets) << dialog.callId;
    }
}

TEST_F(SipCallFlow, AnotherCallTakesAnEndpointOver) {
    SetUpCall();
    const FrameNumber ours = Rtp(alice_);
    const FrameNumber invite = Sip(other_.Request("INVITE", AudioSdp(alice_)));
    // Destination and SSRC are those of the packet before the INVITE. Only the announcement in
    // between makes this one the other call's.
    const FrameNumber theirs = Rtp(alice_);
    Load();
    EXPECT_EQ(GetFrames(Build(0)), (Frames{0, 1, 2, 3, 4, ours}));
    EXPECT_EQ(GetFrames(Build(theirs)), (Frames{invite, theirs}));
}

// A back-to-back agent's other leg announces the same answer; a re-INVITE then claims the endpoint back.
TEST_F(SipCallFlow, ReannouncedEndpointKeepsItsStream) {
    constexpr int kPackets = 32;
    SetUpCall();
    const auto rtp = [&](int index) {
        Rtp(bob_, {.sequenceNumber = static_cast<std::uint16_t>(index),
                   .timestamp = static_cast<std::uint32_t>(index) * 160});
    };
    rtp(0);
    Sip(other_.Request("INVITE", AudioSdp(Host("10.0.0.7", 7000))));
    Sip(other_.Response("200 OK", "INVITE", AudioSdp(bob_)));
    // Here the other call's answer is the latest claim on Bob's endpoint, so this SSRC must not
    // turn up in the first call.
    const FrameNumber lost = Rtp(bob_, {.ssrc = 5});
    SipDialog reinvite = call_;
    reinvite.sequence = 2;
    Sip(reinvite.Request("INVITE", AudioSdp(alice_)));
    Sip(reinvite.Response("200 OK", "INVITE", AudioSdp(bob_)));
    // These go on with the SSRC, sequence and timestamps of packet 0, sent before the endpoint
    // changed hands twice. All 32 have to end up in one stream; a new stream for each claim would
    // split them.
    for (int index = 1; index < kPackets; ++index) {
        rtp(index);
    }
    Load();

    const CCallFlow flow = Build(0);
    const std::vector<CallStream> streams = CollectStreams(flow);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(std::ranges::count(streams[0].packets, true, &CallStream::Packet::isRtp), kPackets);
    EXPECT_EQ(std::ranges::count(GetFrames(flow), lost), 0);

    // Built into the flow again, the stream still belongs to the first build only.
    CCallFlow twice = flow;
    // Build adds to what the flow already holds. Packets that an earlier build entered are not
    // entered again, so the count stays at 32 instead of doubling.
    twice.Build(0, kDefaultCallSearchWindow);
    EXPECT_EQ(CollectStreams(twice).size(), 1U);
    EXPECT_EQ(std::ranges::count(twice.GetEntries(), CallMessageKind::Rtp,
                                 [](const Handle<CCallMessage>& message) { return message->kind; }),
              kPackets);
}

// Keep-alives and messages that lost their Call-ID, from four hosts: none starts a call, and none takes the
// others along.
TEST_F(SipCallFlow, MessagesWithoutCallIdMakeNoCallTogether) {
    // The four messages share their branch, tag and CSeq, so any of these used in place of the
    // missing Call-ID would tie them into one call.
    const std::string noCallId =
        "INVITE sip:bob@example.com SIP/2.0\r\nVia: SIP/2.0/UDP h;branch=z9hG4bK1\r\n"
        "From: <sip:a@example.com>;tag=1\r\nTo: <sip:bob@example.com>\r\n"
        "CSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n";
    for (const char* host : {"10.0.0.11", "10.0.0.12", "10.0.0.13", "10.0.0.14"}) {
        Add(UdpFrame(Host(host, 5060), bob_.WithPort(5060), noCallId));
    }
    const FrameNumber invite = Sip(call_.Request("INVITE"));
    Load();
    for (FrameNumber frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(StoredFrame::Fetch(frame)->layer->StartsCall()) << frame;
        // The subset allows an empty flow as well as one of this frame alone.
        EXPECT_THAT(GetFrames(Build(frame)), ::testing::IsSubsetOf(Frames{frame})) << frame;
    }
    EXPECT_TRUE(StoredFrame::Fetch(invite)->layer->StartsCall());
    EXPECT_EQ(GetFrames(Build(invite)), Frames{invite});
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
        // A call's frames are its index plus 0, 400, 800 and 1200. In the sliding store the first
        // kept frame is 1600 - 500 = 1100, so call 273 is left with 1473 of 273, 673, 1073 and
        // 1473, while call 399 still has 1199 and 1599.
        const FrameNumber firstKept = limits.total == kKept ? kEnd - kKept : 0;
        for (const int call : {0, 1, 199, 273, kCalls - 1}) {
            Frames expected;
            std::ranges::copy_if(written[call], std::back_inserter(expected),
                                 [&](FrameNumber frame) { return frame >= firstKept; });
            // The last message is kept by all three stores; the search from it has to reach back
            // 30 s to find the INVITE.
            EXPECT_EQ(GetFrames(Build(expected.back())), expected) << "call " << call;
        }
        CCallKeyIndex::Selection first({LayerTypeId::Sip});
        first.AddCallId(calls[0].callId);
        // The range ends before the call's last frame, 1200. In the sliding store that is the one
        // frame the call has left, so any hit would be an index entry for a frame that is gone.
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
    // From frame 2 at 20 s, a window of 10 takes in what is up to 9 s away: frame 1 at 11 s and
    // frame 4 at 29 s, but not frame 0 at 10 s. Frame 5 at 30 s ends the walk forward, so frame 6
    // is not reached although its 21 s would fit.
    EXPECT_EQ(GetFrames(withoutInvite), (Frames{1, 2, 3, 4}));
    // The INVITE, frame 0, is outside the window, and without it the flow gets no endpoint record.
    EXPECT_TRUE(withoutInvite.GetEndpointRecords().empty());
    // From frame 3 at 19 s both neighbours end the walk: frame 2 lies before it in the capture but
    // is later in time, and frame 4 is a full 10 s away.
    EXPECT_EQ(GetFrames(Build(3, 10)), Frames{3});
    // A window of 0 leaves out even the start frame.
    EXPECT_EQ(GetFrames(Build(2, 0)), Frames{});

    // The largest window must not wrap round to a small one. SortEntries then puts the frames in
    // order of time, which moves frame 3 at 19 s before frame 2 at 20 s, and frame 6 at 21 s
    // before frame 4 at 29 s.
    CCallFlow all = Build(0, 0xFFFFFFFF);
    all.SortEntries();
    EXPECT_EQ(GetFrames(all), (Frames{0, 1, 3, 2, 6, 4, 5}));
}

// Bob is behind NAT: he receives at a public address that no SDP names, and Alice's stream goes there
// from the endpoint that she announced (RFC 4961). It is her call's, in a leg of its own, with her
// payload names; a stream that she sends to an endpoint that another call announced stays that call's,
// and one between endpoints that nobody announced stays out.
TEST_F(SipCallFlow, StreamSentFromAnAnnouncedEndpointJoinsWhereNobodyClaimsItsDestination) {
    const Host bobPublic("192.0.2.7", 6000);
    const Host carol("10.0.0.3", 7000);
    SetUpCall();
    const FrameNumber otherCall = Sip(other_.Request("INVITE", AudioSdp(carol)));
    const auto media = [&](const Host& from, const Host& to, RtpHeader header) {
        return Add(UdpFrame(from, to, RtpPacket(header)));
    };
    const FrameNumber toAlice = media(bobPublic, alice_, {.ssrc = 1});
    const FrameNumber fromAlice = media(alice_, bobPublic, {.payloadType = 97, .ssrc = 2});
    const FrameNumber toCarol = media(alice_, carol, {.ssrc = 3});
    const FrameNumber stranger = media(Host("10.0.0.8", 8000), Host("192.0.2.9", 9998), {.ssrc = 4});
    // The report runs between the ports above the two media endpoints. It is entered in legs 4 and
    // 6 like any other report of the call, not in the leg of the stream that Alice sends.
    const FrameNumber report =
        Add(UdpFrame(alice_.WithPort(4001), bobPublic.WithPort(6001), RtcpReceiverReport(2)));
    const FrameNumber again = media(alice_, bobPublic, {.payloadType = 97, .sequenceNumber = 1, .ssrc = 2});
    Load();

    // Legs 4 and 6 are Alice's and Bob's endpoints; the stream from Alice takes the next id, 7.
    const CCallFlow flow = Build(0);
    EXPECT_EQ(GetLegs(flow), (Legs{{0, 0},
                                   {1, 0},
                                   {2, 0},
                                   {3, 0},
                                   {4, 0},
                                   {toAlice, 4},
                                   {fromAlice, 7},
                                   {report, 4},
                                   {report, 6},
                                   {again, 7}}));
    EXPECT_EQ(flow.FindLegMessage(7, {fromAlice})->summary, "RTP->PCMU");
    EXPECT_EQ(flow.FindLegMessage(7, {again})->callId, call_.callId);
    EXPECT_EQ(CollectStreams(flow).size(), 2U);
    // Opened from its packets, the stream is the call.
    for (const FrameNumber opened : {fromAlice, report}) {
        EXPECT_EQ(GetFrames(Build(opened)), GetFrames(flow)) << "from frame " << opened;
    }
    EXPECT_EQ(GetFrames(Build(otherCall)), (Frames{otherCall, toCarol}));
    EXPECT_EQ(GetFrames(Build(stranger)), Frames{stranger});
}

TEST_F(SipCallFlow, StreamBelongsToOneCallOfAFlow) {
    SetUpCall();
    Rtp(alice_);
    Rtp(alice_, {.ssrc = 2});
    // What Alice sends where nobody announced, too.
    Add(UdpFrame(alice_, Host("192.0.2.7", 6000), RtpPacket({.ssrc = 3})));
    Load();
    CCallFlow flow;
    for (int build = 0; build < 7; ++build) {
        flow.Build(0, kDefaultCallSearchWindow);
    }
    // Each of the seven builds enters the five signalling frames again, but the three media
    // packets go in once: 7 * 5 + 3 = 38 entries.
    EXPECT_EQ(flow.GetEntries().size(), 7U * 5 + 3);
    // The endpoint records stop at five, although seven builds each had an INVITE to record.
    EXPECT_EQ(flow.GetEndpointRecords().size(), 5U);
}

TEST_F(SipCallFlow, EndpointTiesAHundredStreams) {
    SetUpCall();
    // One SSRC more than an endpoint takes: the last one is left out of the flow.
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
    // Without a call, destination and SSRC together hold the flow: frame 1 has the same
    // destination but another SSRC, frame 2 the same SSRC but another destination.
    EXPECT_EQ(GetLegs(Build(selected)), (Legs{{0, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(GetLegs(Build(99)), Legs{});
}

TEST_F(SipCallFlow, SlidingStoreLeavesTheNewestFrames) {
    for (int i = 0; i < 3000; ++i) {
        Rtp(alice_);
    }
    Load({3, 3});
    EXPECT_EQ(GetFrames(Build(2998)), (Frames{2997, 2998, 2999}));
    // The index has to forget frames along with the store, or a search would return numbers that
    // can no longer be fetched.
    EXPECT_EQ(CFrameDatabase::Instance().GetIndex().FindFirst({0, 1000}, {LayerTypeId::Rtp}), kNoFrame);
}

// Streams count in the clock that their call announced, else in that of their static type.
TEST_F(SipCallFlow, StreamsAreMeasuredInTheirAnnouncedClock) {
    struct Case {
        const char* mapping;
        std::uint8_t payloadType;
        std::uint32_t clockRate;
        const char* name;
    };
    // An empty mapping leaves the static type to decide: 6 is DVI4 at 16,000 Hz and 34 is H.263 at
    // 90,000 Hz. Opus and H.264 are shown by their number, but their clock still has to be the
    // announced one.
    const Case cases[] = {
        {"111 opus/48000/2", 111, 48'000, "PT 111"},
        {"96 H264/90000", 96, 90'000, "PT 96"},
        {"6 DVI4/16000", 6, 16'000, "DVI4 16k"},
        {"97 DVI4/16000", 97, 16'000, "DVI4 16k"},
        {"98 L16/44100/2", 98, 44'100, "L16 Mono"},
        {"10 L16/44100/2", 10, 44'100, "L16 Stereo"},
        {"", 6, 16'000, "DVI4 16k"},
        {"", 34, 90'000, "H263"},
    };
    // One call after the other, each with its own media ports.
    std::vector<FrameNumber> invites;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        const SipDialog call{.callId = std::to_string(index) + "@example.com"};
        // Steps of two leave the odd port free for RTCP and give each call its own endpoints, so
        // that none takes over those of the call before.
        const auto port = static_cast<std::uint16_t>(20'000 + 2 * index);
        const std::string types = std::to_string(test.payloadType) + " 101";
        std::vector<std::string> mappings{"101 telephone-event/" + std::to_string(test.clockRate)};
        if (*test.mapping) {
            mappings.emplace_back(test.mapping);
        }
        invites.push_back(Sip(call.Request("INVITE", AudioSdp(alice_.WithPort(port), types, mappings))));
        Sip(call.Response("200 OK", "INVITE", AudioSdp(bob_.WithPort(port), types, mappings)));
        // Sent exactly every 20 ms, as the frames are; an event in the middle.
        const std::uint32_t step = test.clockRate / 50;
        for (std::uint16_t i = 0; i < 100; ++i) {
            // Packets 40 to 44 share the timestamp of the first of them but go on counting in
            // sequence under the same SSRC, so they remain part of the one stream. A step of 20 ms
            // is 960 units at 48,000 Hz and 882 at 44,100 Hz.
            const bool event = i >= 40 && i < 45;
            const RtpHeader header{.payloadType = static_cast<std::uint8_t>(event ? 101 : test.payloadType),
                                   .sequenceNumber = i,
                                   .timestamp = (event ? 40U : i) * step,
                                   .ssrc = static_cast<std::uint32_t>(index + 1)};
            Add(UdpFrame(Host("10.0.0.9", 9000), alice_.WithPort(port),
                         event ? RtpPacket(header, TelephoneEventPayload(5, i == 44)) : RtpPacket(header)));
        }
    }
    Load();
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& test = cases[index];
        const CCallFlow flow = Build(invites[index]);
        // Events keep the digit in their summary, whatever clock the call gave them.
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            if (message->kind == CallMessageKind::Rtp && test.payloadType >= kFirstDynamicPayloadType) {
                EXPECT_TRUE(message->summary == "RTP->" + std::string(test.name) ||
                            message->summary == "RTP->DTMF 5")
                    << message->summary;
            }
        }
        const std::vector<CallStream> streams = CollectStreams(flow);
        ASSERT_EQ(streams.size(), 1U) << test.mapping;
        const CallStream::FirstVoice voice = streams[0].FindFirstVoice().value();
        ASSERT_TRUE(voice.descriptor) << test.mapping;
        EXPECT_EQ(voice.descriptor->GetClockRate(), test.clockRate) << test.mapping;
        EXPECT_EQ(voice.descriptor->GetName(), test.name) << test.mapping;
        CRtpStreamStats stats;
        stats.RegisterSsrc({}, voice.ssrc);
        streams[0].Replay(stats);
        EXPECT_EQ(stats.GetReceived(), 100U) << test.mapping;
        // Under 0.1 ms.
        EXPECT_LT(stats.GetMaximumJitter() * 10'000.0, test.clockRate) << test.mapping;
    }
}

// A stream is measured from what the store holds when it is replayed, not from what its build read: the
// packets that have left the store are passed over, and another capture's frames under the same numbers
// and times are measured as they are.
TEST_F(SipCallFlow, StreamIsMeasuredFromWhatTheStoreHoldsWhenReplayed) {
    constexpr std::uint16_t kPackets = 10;
    constexpr FrameNumber kFirstRtp = 5;
    // The call of SetUpCall, then its stream with sequence numbers `step` apart.
    const auto write = [&](const std::filesystem::path& path, std::uint16_t step) {
        std::vector<Packet> frames;
        for (const std::string& text :
             {call_.Request("INVITE", AudioSdp(alice_, "0 97", {"97 PCMU/8000"})),
              call_.Response("100 Trying"), call_.Response("180 Ringing"),
              call_.Response("200 OK", "INVITE", AudioSdp(bob_)), call_.Request("ACK")}) {
            frames.push_back(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060), text));
        }
        for (std::uint16_t i = 0; i < kPackets; ++i) {
            const RtpHeader header{
                .sequenceNumber = static_cast<std::uint16_t>(i * step), .timestamp = i * 160U, .ssrc = 1};
            frames.push_back(UdpFrame(Host("10.0.0.9", 9000), alice_, RtpPacket(header)));
        }
        WritePcap(path, frames);
    };
    const std::filesystem::path call = folder_ / "call.pcap";
    const std::filesystem::path other = folder_ / "other.pcap";
    const std::filesystem::path filler = folder_ / "filler.pcap";
    write(call, 1);
    write(other, 2);
    // Eight frames, enough to push out the five of signalling and three packets when the store is
    // already full.
    WritePcap(filler, std::vector<Packet>(kFirstRtp + 3,
                                          UdpFrame(bob_, alice_.WithPort(7), std::string_view("filler"))));
    CFrameDatabase& database = CFrameDatabase::Instance();
    const auto load = [&](const std::filesystem::path& path, std::uint32_t limit) {
        // A limit of 0 imports into the store as it stands, which the filler needs to push frames
        // out. Any other limit starts a new store, where the call's frames have the numbers from 0
        // again.
        if (limit != 0) {
            database.CreateStore(limit, limit, limit);
        }
        ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    };
    // Received and lost, as RFC 3550 counts them.
    const auto measure = [](const CallStream& stream) {
        CRtpStreamStats stats;
        stats.RegisterSsrc({}, 1);
        stream.Replay(stats);
        return std::pair(stats.GetReceived(), stats.GetLost());
    };

    load(call, kAll);
    // The stream is a copy that outlives its flow and is replayed again below, after the store has
    // been filled with another capture.
    const CallStream stream = CollectStreams(Build(0)).at(0);
    ASSERT_EQ(stream.packets.size(), kPackets);
    EXPECT_EQ(measure(stream), std::pair(std::uint32_t{kPackets}, 0U));

    // Sequence numbers 0, 2, ... 18: 19 expected, 10 received.
    load(other, kAll);
    EXPECT_EQ(measure(stream), std::pair(std::uint32_t{kPackets}, kPackets - 1U));

    // The filler pushes out the call and the first three packets of its stream.
    load(call, kFirstRtp + kPackets);
    const CallStream sliding = CollectStreams(Build(0)).at(0);
    load(filler, 0);
    // The three packets that are gone are not counted as lost, because counting starts with the
    // first packet that is still there: sequence numbers 3 to 9 make 7 received and none missing.
    EXPECT_EQ(measure(sliding), std::pair(kPackets - 3U, 0U));

    // Frames merged in ahead of the call move each of its frames three numbers on, so that no packet
    // finds its frame under its number any more.
    load(call, kAll);
    const CallStream merged = CollectStreams(Build(0)).at(0);
    const std::filesystem::path earlier = folder_ / "earlier.pcap";
    {
        // Times just before the start of the capture make the merge put these three frames in
        // front. The block destroys the writer before the file is imported.
        PcapWriter writer(earlier);
        for (std::int64_t i = 1; i <= 3; ++i) {
            writer.Write(UdpFrame(bob_, alice_.WithPort(7), std::string_view("earlier")), kCaptureStart - i);
        }
    }
    ASSERT_EQ(database.ImportFile({&earlier, 1}, LoadMode::Merge), FileErrorCode::None);
    ASSERT_EQ(database.GetStore().GetKeptRange(), (FrameRange{0, kFirstRtp + kPackets + 3}));
    // After the move, numbers 8 to 14 hold packets of this very stream, those that used to be 5 to
    // 11. They must not be counted in place of the packets that were there: the number alone does
    // not identify a frame, its time has to match as well.
    EXPECT_EQ(measure(merged), std::pair(0U, 0U));
}

TEST_F(SipCallFlow, SpilledStreamHasVoiceAndRoundTrip) {
    constexpr std::uint32_t kSecond = 0x10000;
    SetUpCall();
    // The endpoint's own leg goes to another stream, so no RTCP entry has the leg of the measured one.
    Rtp(alice_, {.ssrc = 9});
    // Type 13 is comfort noise, so the first voice packet is the next one, whose type 97 gets its
    // name from the call's SDP.
    Rtp(alice_, {.payloadType = 13, .sequenceNumber = 1, .timestamp = 160, .ssrc = 1});
    Rtp(alice_, {.payloadType = 97, .sequenceNumber = 2, .timestamp = 320, .ssrc = 1});
    Rtcp(bob_, RtcpSenderReport(2, 500ULL << 32, 0, {{1, 10 * kSecond, kSecond}}));
    // Sent at 12 s, in answer to a report that the peer sent after holding the one of 10 s for 1
    // s, and held here for half a second: 12 - 10 - 1 - 0.5 leaves a round trip of 500 ms. The
    // sender's own time has its seconds in the upper 32 bits, the blocks have theirs in the upper
    // 16.
    Rtcp(alice_, RtcpSenderReport(1, 12ULL << 32, 0, {{2, 500 * kSecond, kSecond / 2}}));
    Load({kAll, 1, 2});

    // Index 1 is the stream of SSRC 1, since SSRC 9 reached the endpoint first.
    const CallStream stream = CollectStreams(Build(0)).at(1);
    const CallStream::FirstVoice voice = stream.FindFirstVoice().value();
    EXPECT_EQ(voice.descriptor.value().GetName(), "PCMU");
    CRtpStreamStats stats;
    stats.RegisterSsrc({}, voice.ssrc);
    CFixedJitterBuffer emulator(20);
    // One replay feeds both the statistics and the jitter buffer, with nearly all frames fetched
    // back from disk.
    stream.Replay(stats, &emulator);
    EXPECT_EQ(stats.GetReceived(), 2U);
    EXPECT_EQ(stats.GetVoiceQuality().value().averageRttMs, 500);
    ASSERT_TRUE(emulator.DecodeToFile(folder_ / "voice.pcm", 0, 0));
    EXPECT_EQ(emulator.GetPackets().back().state, PlayoutState::NoProblem);
    EXPECT_EQ(emulator.GetPackets().back().outputSamples, 160);

    ASSERT_TRUE(stream.WritePacketLog(folder_ / "packets.csv"));
    EXPECT_EQ(ReadFile(folder_ / "packets.csv"),
              "RX TimeStamp,RTP TimeStamp,SSRC,Payload Type,Seq No,Deviation (D),Jitter,SQS Bin\r\n"
              "0,160,1,13,1,Probation,0,NA\r\n160,320,1,97,2,0,0,1\r\n");
    // On Linux this device can be opened but refuses every write for lack of space, so the failure
    // shows only once the log is written out. The missing folder below fails on opening instead.
    EXPECT_FALSE(stream.WritePacketLog("/dev/full"));
    EXPECT_FALSE(stream.WritePacketLog(folder_ / "missing" / "packets.csv"));
}

}  // namespace
}  // namespace tamsor::test
