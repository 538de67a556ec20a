#include "engine/capture/sources/tdm_source.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/capture/frame_database.h"
#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/tdm_sources.h"
#include "engine/layers/frame.h"
#include "engine/layers/tdm/span_names.h"
#include "libs/spantap/simulated_boards.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;

class TdmSource : public testing::Test {
protected:
    ~TdmSource() override { spantap::SetBoardDriver(nullptr); }
};

TEST_F(TdmSource, TurnsEveryPacketOfItsBoardIntoAQueuedFrame) {
    spantap::SimulatedBoard board;
    board.packets = {
        {{0x00, 0x01, 0x7F, 0x03}, 0}, {{0x02, 0x03}, 1}, {std::vector<std::uint8_t>(600, 0xAA), 0}};
    board.interval = 0us;
    spantap::SetBoardDriver(
        std::make_unique<spantap::CSimulatedBoards>(std::vector{spantap::SimulatedBoard{}, board}, 0));

    CEventQueue queue;
    CTdmSource source(queue, {.board = 1, .protocol = static_cast<std::uint32_t>(TdmLinkSubtype::Mtp2)});
    EXPECT_EQ(source.GetName(), "TDMBoard1");
    ASSERT_TRUE(source.Start());
    for (int wait = 0; wait < 500 && queue.GetCount() < 3; ++wait) {
        std::this_thread::sleep_for(1ms);
    }
    source.Stop();
    const FrameBatch frames = queue.TakeAll();
    ASSERT_EQ(frames.size(), 3u);
    const std::pair<std::uint32_t, std::size_t> expected[] = {
        {0x00010000, 4}, {0x00010001, 2}, {0x00010000, 520}};
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const auto* frame = dynamic_cast<const CTdmFrame*>(frames[n].get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetChannelWord(), expected[n].first);
        EXPECT_EQ(frame->GetData().size(), expected[n].second) << "at most the record's 520 bytes";
        EXPECT_EQ(frame->GetLinkSubtype(), TdmLinkSubtype::Mtp2);
        EXPECT_EQ(frame->GetSourceId(), source.GetSourceId());
    }
}

TEST_F(TdmSource, ABoardChosenTwiceOpensOneSource) {
    spantap::SetBoardDriver(
        std::make_unique<spantap::CSimulatedBoards>(std::vector<spantap::SimulatedBoard>(4), 0));
    CFrameDatabase database;
    const TdmSourceSettings boards[] = {{.board = 3}, {.board = 3}, {.board = 0}};
    OpenTdmSources(database, boards);
    OpenTdmSources(database, boards);
    ASSERT_EQ(database.GetSources().size(), 2u);
    EXPECT_NE(database.FindSource("TDMBoard3"), nullptr);
    EXPECT_NE(database.FindSource("TDMBoard0"), nullptr);
    database.CloseSources();
}

// The queue is shared with the adapters, whose frames at line rate fill it far beyond 20000 while they
// wait out their delay: a board's packets still pass until the bound of every live source is reached.
TEST_F(TdmSource, TakesPacketsUntilMoreFramesWaitThanAnyLiveSourceMayQueue) {
    // 20000 beyond the tenth of a second of a full gigabit line (1,488,095 frames a second) that each waits.
    constexpr std::size_t kBound = 20000 + 148'810;
    CEventQueue queue;
    CTdmSource source(queue, {.board = 0});
    for (std::size_t n = 0; n < kBound; ++n) {
        queue.Insert(std::make_unique<CEthFrame>(), FrameTime{}, 0ms);
    }
    spantap::BoardPacket packet;
    packet.length = 3;
    CTdmSource::OnPacket(0, &packet, &source);
    EXPECT_EQ(queue.GetCount(), kBound + 1) << "with as many waiting as may a packet still passes";
    EXPECT_EQ(source.GetDroppedFrames(), 0u);
    testing::internal::CaptureStderr();
    CTdmSource::OnPacket(0, &packet, &source);
    CTdmSource::OnPacket(0, &packet, &source);
    EXPECT_EQ(queue.GetCount(), kBound + 1);
    EXPECT_EQ(source.GetDroppedFrames(), 2u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TDM packet: queue to big. Packet being tossed!\n");
}

// A board's packets carry the monotonic clock of their arrival; those from before Start are no part of
// the capture, and no loss either.
TEST_F(TdmSource, LeavesOutPacketsThatArrivedBeforeStart) {
    spantap::SetBoardDriver(
        std::make_unique<spantap::CSimulatedBoards>(std::vector<spantap::SimulatedBoard>(1), 0));
    const auto monotonicNanoseconds = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    CEventQueue queue;
    CTdmSource source(queue, {.board = 0});
    spantap::BoardPacket packet;
    packet.length = 3;
    packet.counter = monotonicNanoseconds();
    std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(source.Start());
    CTdmSource::OnPacket(0, &packet, &source);
    EXPECT_EQ(queue.GetCount(), 0u);
    packet.counter = monotonicNanoseconds();
    CTdmSource::OnPacket(0, &packet, &source);
    EXPECT_EQ(queue.GetCount(), 1u);
    source.Stop();
    EXPECT_EQ(source.GetLostFrames(), 0u);
}

TEST(SpanNames, StartAsBoardAndLetterAndNameTheFaultOutsideTheTable) {
    const std::tuple<int, int, const char*> cases[] = {
        {3, 1, "3-Span B"},
        {0, 0, "0-Span A"},
        {7, 1, "7-Span B"},
        {8, 0, "Invalid ISDN Board or Span Id in Frame"},
        {0, 2, "Invalid ISDN Board or Span Id in Frame"},
        {-1, 0, "Invalid ISDN Board or Span Id in Frame"},
    };
    for (const auto& [board, span, name] : cases) {
        EXPECT_EQ(GetSpanName(board, span), name) << board << "/" << span;
    }
    SetSpanName(8, 0, "ignored");
    SetSpanName(2, -1, "ignored");
    EXPECT_EQ(GetSpanName(8, 0), "Invalid ISDN Board or Span Id in Frame");
    SetSpanName(2, 1, "PBX");
    EXPECT_EQ(GetSpanName(2, 1), "PBX");
    SetSpanName(2, 1, "2-Span B");
}

}  // namespace
}  // namespace tamsor
