// Builds that look up the frames of their call instead of walking the whole window: a Corvomux call, the
// signalling that announced a stream, and the calls that merge rules tie to a call. Each fixture holds an
// unrelated call of the same kind among the call's own frames.
#include <gmock/gmock.h>

#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/layers/decoding/decode_engine.h"
#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;
using testing::ElementsAre;

constexpr std::uint16_t kCorvomuxPort = 7000;
// Frames of the other call between two of the call's own.
constexpr int kOthers = 40;

class KeyedWalk : public CallFlowFixture {
protected:
    // The build, and how many frames it fetched.
    std::pair<CCallFlow, std::uint64_t> CountedBuild(FrameNumber frame) {
        const std::uint64_t before = StoredFrame::CountFetches();
        CCallFlow flow = Build(frame);
        return {std::move(flow), StoredFrame::CountFetches() - before};
    }

    FrameNumber Sip(const Host& from, const Host& to, const std::string& text) {
        return Add(UdpFrame(from.WithPort(5060), to.WithPort(5060), text));
    }

    const Host alice_{"10.0.0.1", 4000};
    const Host bob_{"10.0.0.2", 6000};
    const Host carol_{"10.0.0.3", 4000};
};

class CorvomuxWalk : public KeyedWalk {
protected:
    void SetUp() override {
        engine_.SetPortProtocol(kCorvomuxPort, PortProtocolId::Corvomux, TransportCode::Tcp);
    }
    void TearDown() override {
        engine_.RemovePortProtocol(kCorvomuxPort, TransportCode::Tcp);
        KeyedWalk::TearDown();
    }

    // A line is stored after the TCP segment that carries it, as a frame of its own. Returns its number.
    FrameNumber Line(std::string_view name, std::string_view context) {
        Add(connection_.FromClient("msg=" + std::string(name) + " ctx=" + std::string(context) + "\n"));
        stored_ += 2;
        return stored_ - 1;
    }
    FrameNumber SipFrame(const std::string& text) {
        Sip(alice_, bob_, text);
        return stored_++;
    }

    FrameNumber stored_ = 0;

    CDecodeEngine& engine_ = CDecodeEngine::Instance();
    TcpConnection connection_{{"10.0.0.1", 41000}, {"10.0.0.2", kCorvomuxPort}};
};

// A Corvomux call holds every message that names its context, another kind's too, as the walk over the
// window gave it; the other context's lines are not fetched.
TEST_F(CorvomuxWalk, FetchesTheFramesOfItsContext) {
    At(10);
    Frames own{Line("Invite", "42")};
    for (int round = 0; round < 3; ++round) {
        for (int other = 0; other < kOthers; ++other) {
            Line("Info", "7");
        }
        own.push_back(Line("Info", "42"));
    }
    const SipDialog namesIt{.callId = "42"};
    own.push_back(SipFrame(namesIt.Request("INFO")));
    Line("Bye", "7");
    Load();

    for (const FrameNumber opened : {own.front(), own[2]}) {
        const auto [flow, fetched] = CountedBuild(opened);
        EXPECT_EQ(GetFrames(flow), own) << "opened at " << opened;
        EXPECT_LE(fetched, own.size() + 2) << "opened at " << opened;
    }
    const auto [other, fetched] = CountedBuild(own.front() + 2);
    EXPECT_EQ(GetFrames(other).size(), 3U * kOthers + 1);
    EXPECT_LE(fetched, 3U * kOthers + 2);
}

// A line whose context is still the placeholder takes the call it is compared with, so it joins the call
// although the index holds it under the placeholder and not under the call's context.
TEST_F(CorvomuxWalk, TakesLinesOfAnUnchosenContext) {
    At(10);
    const FrameNumber invite = Line("Invite", "42");
    Line("Info", "7");
    const FrameNumber unchosen = Line("Ringing", "$");
    Line("Info", "7");
    const FrameNumber info = Line("Info", "42");
    Load();

    EXPECT_THAT(GetFrames(Build(invite)), ElementsAre(invite, unchosen, info));
}

// A stream opened on its own is built as the call that last announced its endpoint, address and port;
// another call's announcements of the same port elsewhere, and that call's other messages, are passed
// over without being fetched.
TEST_F(KeyedWalk, StreamFindsTheCallThatAnnouncedItsEndpoint) {
    const SipDialog call{.callId = "call@example.com"};
    const SipDialog other{.callId = "other@example.com"};
    At(10);
    const FrameNumber invite = Sip(alice_, bob_, call.Request("INVITE", AudioSdp(alice_)));
    const FrameNumber answer = Sip(bob_, alice_, call.Response("200 OK", "INVITE", AudioSdp(bob_)));
    At(20);
    Sip(carol_, bob_, other.Request("INVITE", AudioSdp(carol_)));
    for (int message = 0; message < kOthers; ++message) {
        Sip(carol_, bob_, other.Request("INFO"));
    }
    const FrameNumber rtp = Add(UdpFrame(bob_, alice_, RtpPacket()));
    Add(UdpFrame(bob_, carol_, RtpPacket({.ssrc = 2})));
    Load();

    const auto [flow, fetched] = CountedBuild(rtp);
    EXPECT_THAT(GetFrames(flow), ElementsAre(invite, answer, rtp));
    // The other call's INVITE announces the port and is looked at; its INFOs are not. So is the packet
    // that Bob sends to Carol, and, for it, the INVITE again, which claims that stream for the other call.
    EXPECT_LT(fetched, 12U);
}

class MergeWalk : public KeyedWalk {
protected:
    void SetUp() override {
        UseOnlyMergeRule({.protocolText = "SIP", .eventText = "To"},
                         {.protocolText = "SIP", .eventText = "To"});
        MediaSettings::Instance() = {};
    }
    void TearDown() override {
        CMergeRuleSet::Instance() = {};
        KeyedWalk::TearDown();
    }

    // The call identifiers of the calls merged into the flow, in its order.
    static std::vector<std::string> CallIds(const CCallFlow& flow) {
        std::vector<std::string> ids;
        for (const CallEndpointRecord& record : flow.GetEndpointRecords()) {
            ids.push_back(record.callId);
        }
        return ids;
    }

    // From a caller of its own, since a call start of the same way and port counts as a call built already.
    FrameNumber Invite(const SipDialog& dialog) {
        return Sip(Host("10.0.1." + std::to_string(++callers_), 5060), bob_, dialog.Request("INVITE"));
    }

    int callers_ = 0;
};

// The search goes outwards from the call's start, a frame at a time on the nearer side, and each merged
// call searches again from its own start: "before" is one frame before the start and merges first, and
// its search finds "nearer". Another number's call start is looked at and left, the messages that start
// no call are not fetched, and a call start beyond the 30 seconds of the merge window is not merged.
TEST_F(MergeWalk, LooksOnlyAtCallStarts) {
    const SipDialog before{.callId = "before", .to = "sip:5551234@gw"};
    const SipDialog call{.callId = "call", .to = "sip:5551234@gw"};
    const SipDialog stranger{.callId = "stranger", .to = "sip:5559999@gw"};
    const SipDialog nearer{.callId = "nearer", .to = "sip:5551234@gw"};
    At(10);
    Invite(before);
    At(15);
    const FrameNumber start = Invite(call);
    Invite(stranger);
    for (int message = 0; message < kOthers; ++message) {
        Sip(alice_, bob_, stranger.Request("INFO"));
    }
    At(18);
    Invite(nearer);
    At(60);
    Invite(SipDialog{.callId = "late", .to = "sip:5551234@gw"});
    Load();

    const auto [flow, fetched] = CountedBuild(start);
    EXPECT_THAT(CallIds(flow), ElementsAre("call", "before", "nearer"));
    EXPECT_LT(fetched, std::uint64_t{kOthers});
}

// A call start that reached the store over TCP, in two segments, is a candidate like one sent in a single
// datagram.
TEST_F(MergeWalk, LooksAtCallStartsReassembledOverTcp) {
    const SipDialog call{.callId = "call", .to = "sip:5551234@gw"};
    const SipDialog overTcp{.callId = "tcp", .to = "sip:5551234@gw"};
    const SipDialog stranger{.callId = "stranger", .to = "sip:5559999@gw"};
    At(15);
    const FrameNumber start = Invite(call);
    for (int message = 0; message < kOthers; ++message) {
        Sip(alice_, bob_, stranger.Request("INFO"));
    }
    At(16);
    TcpConnection connection({"10.0.2.1", 5060}, bob_.WithPort(5060));
    const std::string invite = overTcp.Request("INVITE");
    Add(connection.FromClient(invite.substr(0, invite.size() / 2)));
    Add(connection.FromClient(invite.substr(invite.size() / 2)));
    Load();

    const auto [flow, fetched] = CountedBuild(start);
    EXPECT_THAT(CallIds(flow), ElementsAre("call", "tcp"));
    EXPECT_LT(fetched, std::uint64_t{kOthers});
}

// Where a rule looks at media, a message that announces media is a candidate although it starts no
// call: the answer of a call whose INVITE lies beyond the merge window merges through its SDP address.
// Messages that neither start a call nor announce media are still not fetched.
TEST_F(MergeWalk, LooksAtAnnouncementsWhereRulesLookAtMedia) {
    UseOnlyMergeRule({.protocolText = "SIP", .eventText = "SDP IP Address"},
                     {.protocolText = "SIP", .eventText = "SDP IP Address"});

    const SipDialog earlier{.callId = "earlier"};
    const SipDialog call{.callId = "call"};
    const SipDialog stranger{.callId = "stranger"};
    At(10);
    Sip(carol_, bob_, earlier.Request("INVITE", AudioSdp(carol_)));
    At(50);
    const FrameNumber start = Sip(alice_, bob_, call.Request("INVITE", AudioSdp(alice_)));
    Sip(carol_, bob_, stranger.Request("INVITE", AudioSdp(carol_)));
    for (int message = 0; message < kOthers; ++message) {
        Sip(carol_, bob_, stranger.Request("INFO"));
    }
    At(55);
    const FrameNumber answer =
        Sip(bob_, carol_, earlier.Response("200 OK", "INVITE", AudioSdp(alice_.WithPort(4100))));
    Load();

    const auto [flow, fetched] = CountedBuild(start);
    EXPECT_THAT(CallIds(flow), ElementsAre("call", "earlier"));
    EXPECT_THAT(GetFrames(flow), testing::Contains(answer));
    EXPECT_LT(fetched, std::uint64_t{kOthers});
}

}  // namespace
}  // namespace tamsor::test
