// A walk fetches the frames it selects a batch ahead, and the next batch while a few of the last are still
// to come; the selection may grow at any step. Whatever the step, it gives each selected frame once, in
// order, as a look at every frame of the capture would.
#include "engine/calls/flow/frame_walk.h"

#include <gmock/gmock.h>

#include <semaphore>
#include <thread>

#include "tests/engine/calls/call_flow_fixture.h"
#include "tests/support/engine/waiting_source.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using Frames = std::vector<FrameNumber>;

class WalkAhead : public CallFlowFixture {
protected:
    enum class Kind { Sip, ToAlice, ToCarol };

    // Announcements of both endpoints, then packets to each in turn with a SIP message now and then.
    void SetUp() override {
        const SipDialog call{.callId = "walk@example.com"};
        const SipDialog other{.callId = "other@example.com"};
        Note(Kind::Sip, Add(UdpFrame(alice_.WithPort(5060), bob_.WithPort(5060),
                                     call.Request("INVITE", AudioSdp(alice_)))));
        Note(Kind::Sip, Add(UdpFrame(carol_.WithPort(5060), bob_.WithPort(5060),
                                     other.Request("INVITE", AudioSdp(carol_)))));
        for (std::uint16_t packet = 0; packet < kPackets; ++packet) {
            if (packet % 9 == 0) {
                Note(Kind::Sip,
                     Add(UdpFrame(bob_.WithPort(5060), alice_.WithPort(5060), call.Request("INFO"))));
            }
            const bool toAlice = packet % 3 != 0;
            const RtpHeader header{.sequenceNumber = packet, .ssrc = toAlice ? 1U : 2U};
            Note(toAlice ? Kind::ToAlice : Kind::ToCarol,
                 Add(UdpFrame(bob_, toAlice ? alice_ : carol_, RtpPacket(header))));
        }
        Load();
    }

    void Note(Kind kind, FrameNumber number) { kinds_.emplace_back(number, kind); }

    // SIP, then also the packets to Alice after the `followAlice`th frame given, and those to Carol after
    // the `followCarol`th.
    Frames Walk(std::size_t followAlice, std::size_t followCarol) {
        FrameWalk walk(CFrameDatabase::Instance().GetStore().GetKeptRange(),
                       FrameSelection{LayerTypeId::Sip});
        Frames given;
        while (const std::optional<StoredFrame> frame = walk.Next()) {
            given.push_back(frame->number);
            if (given.size() == followAlice) {
                walk.Follow({alice_.address, alice_.port});
            }
            if (given.size() == followCarol) {
                walk.Follow({carol_.address, carol_.port});
            }
        }
        return given;
    }

    // The same, taking the packets in runs: a run ends where a SIP message comes, which the walk gives
    // again, and where the selection grows.
    Frames WalkInRuns(std::size_t followAlice, std::size_t followCarol) {
        FrameWalk walk(CFrameDatabase::Instance().GetStore().GetKeptRange(),
                       FrameSelection{LayerTypeId::Sip});
        Frames given;
        const auto follow = [&] {
            if (given.size() == followAlice) {
                walk.Follow({alice_.address, alice_.port});
            }
            if (given.size() == followCarol) {
                walk.Follow({carol_.address, carol_.port});
            }
        };
        while (true) {
            const FrameWalk::Run run = walk.TakeRun();
            for (std::size_t at = 0; at != run.size(); ++at) {
                const CLayer* layer = run.GetLayer(at);
                if (!AsRtpLayer(*layer)) {
                    walk.GiveBack(run.size() - at);
                    break;
                }
                given.push_back(run.GetNumber(at));
                if (given.size() == followAlice || given.size() == followCarol) {
                    walk.GiveBack(run.size() - at - 1);
                    follow();
                    break;
                }
            }
            const StoredFrame* frame = walk.Advance();
            if (!frame) {
                return given;
            }
            given.push_back(frame->number);
            follow();
        }
    }

    // What the walk must give, from what was written.
    Frames Expected(std::size_t followAlice, std::size_t followCarol) const {
        Frames expected;
        std::optional<FrameNumber> aliceFrom;
        std::optional<FrameNumber> carolFrom;
        for (const auto& [number, kind] : kinds_) {
            const bool wanted = kind == Kind::Sip ||
                                (kind == Kind::ToAlice && aliceFrom && number > *aliceFrom) ||
                                (kind == Kind::ToCarol && carolFrom && number > *carolFrom);
            if (!wanted) {
                continue;
            }
            expected.push_back(number);
            if (expected.size() == followAlice) {
                aliceFrom = number;
            }
            if (expected.size() == followCarol) {
                carolFrom = number;
            }
        }
        return expected;
    }

    static constexpr std::uint16_t kPackets = 600;

    const Host alice_{"10.0.0.1", 4000};
    const Host bob_{"10.0.0.2", 6000};
    const Host carol_{"10.0.0.3", 4002};
    std::vector<std::pair<FrameNumber, Kind>> kinds_;
};

// Steps around the ends of the first batches, where the next one is fetched, and far beyond them, one
// frame at a time and in runs.
TEST_F(WalkAhead, GivesEverySelectedFrameOnceWhereverTheSelectionGrows) {
    constexpr std::pair<std::size_t, std::size_t> kFollows[] = {
        {1, 0}, {2, 0}, {3, 9}, {5, 8}, {8, 17}, {9, 16}, {10, 40}, {20, 25}, {33, 200}, {0, 1}, {60, 61},
    };
    for (const auto& [alice, carol] : kFollows) {
        SCOPED_TRACE(testing::Message() << "Alice after " << alice << ", Carol after " << carol);
        const Frames expected = Expected(alice, carol);
        ASSERT_GT(expected.size(), 100U);
        EXPECT_EQ(Walk(alice, carol), expected);
        EXPECT_EQ(WalkInRuns(alice, carol), expected);
    }
}

// A walk that stands still while a live capture slides by a whole store goes on reading the frames it
// fetched ahead, each whole and the packet of its number, then passes over those that have gone; once
// it is over the store holds nothing back for it, and a copy of a frame it gave holds that frame.
TEST(FrameWalk, ReadsWhatItFetchedAheadWhileTheCaptureSlidesByAWholeStore) {
    constexpr std::uint32_t kStore = 2'000;
    const Host phone{"10.0.0.1", 5060};
    const Host media = phone.WithPort(20000);
    const Host server{"10.0.0.2", 40000};
    std::binary_semaphore slide{0};
    const auto makeFrame = [&](std::uint32_t number) {
        if (number == kStore) {
            slide.acquire();
        }
        const Packet packet =
            number == 0
                ? UdpFrame(server.WithPort(5060), phone,
                           SipDialog{"slide@example.com"}.Request("INVITE", AudioSdp(media)))
                : UdpFrame(server, media,
                           RtpPacket({.sequenceNumber = static_cast<std::uint16_t>(number), .ssrc = 1}));
        return std::make_unique<CEthFrame>(packet, FrameTime{1'000 + number / 50, number % 50 * 20'000});
    };
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(kStore, kStore, 500);  // a store that drops its oldest frames
    auto owned = std::make_unique<CWaitingSource>(database.GetQueue(), "slide", 3 * kStore, makeFrame);
    const CWaitingSource& source = *owned;
    database.AddSource(std::move(owned));
    database.StartCapture();
    while (database.GetStore().GetKeptRange().end < kStore || !database.IsIdle()) {
        std::this_thread::yield();
    }

    FrameSelection selection{};
    selection.AddMediaEndpoint(media.address, media.port);
    FrameWalk walk({0, kStore}, selection);
    const auto step = [&] {
        const StoredFrame* frame = walk.Advance();
        if (frame) {
            const CRtpLayer* rtp = AsRtpLayer(*frame->layer);
            EXPECT_TRUE(rtp && rtp->GetSequenceNumber() == static_cast<std::uint16_t>(frame->number))
                << frame->number;
        }
        return frame ? frame->number : kNoFrame;
    };
    std::vector<FrameNumber> given;
    std::optional<StoredFrame> kept;
    for (int steps = 0; steps < 3; ++steps) {
        given.push_back(step());
        if (!kept) {
            kept = *walk.Advance();
            given.push_back(kept->number);
        }
    }
    EXPECT_EQ(given, (std::vector<FrameNumber>{1, 2, 3, 4}));

    slide.release();
    while (!(source.IsDone() && database.IsIdle())) {
        std::this_thread::yield();
    }
    ASSERT_EQ(database.GetStore().GetKeptRange(), (FrameRange{2 * kStore, 3 * kStore}));
    for (FrameNumber number = step(); number != kNoFrame; number = step()) {
        EXPECT_EQ(number, given.back() + 1);
        given.push_back(number);
    }
    EXPECT_GT(given.size(), 3u);
    EXPECT_LT(given.size(), 300u);
    EXPECT_EQ(database.GetStore().GetHeldBackCount(), 0u);
    const CRtpLayer* rtp = AsRtpLayer(*kept->layer);
    ASSERT_NE(rtp, nullptr);
    EXPECT_EQ(rtp->GetSequenceNumber(), 2);

    database.StopCapture();
    database.CloseSources();
    database.Clear();
}

}  // namespace
}  // namespace tamsor::test
