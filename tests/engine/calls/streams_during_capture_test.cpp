// The interface builds calls and measures their streams while a capture goes on and its store spills
// to disk and slides: every packet that a stream visits is one of its own, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/calls/media_settings.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/sources/frame_source.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/engine/waiting_source.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kFrames = 40'000;
constexpr std::uint32_t kInMemory = 3'000;
constexpr std::uint32_t kTotal = 12'000;
constexpr std::uint32_t kFramesPerBlock = 500;
// Each call is an INVITE and the packets of one stream that follow it, up to the next call.
constexpr std::uint32_t kCallEvery = 400;
constexpr std::uint32_t kPacketsPerCall = kCallEvery - 1;

const test::Host kPhone{"10.0.0.1", 5060};
const test::Host kServer{"10.0.0.2", 5060};

test::Host MediaOf(std::uint32_t call) {
    return kPhone.WithPort(static_cast<std::uint16_t>(20000 + 2 * (call % 1000)));
}

test::Packet FrameOf(std::uint32_t number) {
    const std::uint32_t call = number / kCallEvery;
    const std::uint32_t packet = number % kCallEvery;
    if (packet == 0) {
        const test::SipDialog dialog{"c-" + std::to_string(call) + "@example.com"};
        return test::UdpFrame(kServer, kPhone, dialog.Request("INVITE", test::AudioSdp(MediaOf(call))));
    }
    test::RtpHeader header;
    header.sequenceNumber = static_cast<std::uint16_t>(packet);
    header.timestamp = 160 * packet;
    header.ssrc = call + 1;
    return test::UdpFrame(kServer.WithPort(40000), MediaOf(call), test::RtpPacket(header));
}

// Twenty milliseconds apart, as the packets of a stream are.
std::unique_ptr<CFrame> TimedFrameOf(std::uint32_t number) {
    const std::uint64_t micros = std::uint64_t{number} * 20'000;
    return std::make_unique<CEthFrame>(FrameOf(number),
                                       FrameTime{static_cast<std::uint32_t>(1'000 + micros / 1'000'000),
                                                 static_cast<std::uint32_t>(micros % 1'000'000)});
}

TEST(StreamsDuringCapture, EachStreamVisitsItsOwnPacketsInOrderWhileTheStoreSpillsAndSlides) {
    test::RecordingHost host;
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(kTotal, kInMemory, kFramesPerBlock);
    database.SetDecodeThreads(4);
    auto owned = std::make_unique<test::CWaitingSource>(database.GetQueue(), "calls", kFrames, TimedFrameOf);
    const test::CWaitingSource& source = *owned;
    database.AddSource(std::move(owned));

    std::uint32_t measured = 0;
    // The packets that the streams of the call begun at `invite` received. The oldest call's frames are
    // on disk and leave the store while it is measured, which may take a run of its packets but never
    // brings another's or repeats one.
    const auto measureCall = [&](FrameNumber invite, bool mayLose) {
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(invite, kDefaultCallSearchWindow);
        std::uint32_t received = 0;
        for (const CallStream& stream : CollectStreams(flow)) {
            // With the emulator the payloads are read, so every packet's frame is fetched from the store.
            CRtpStreamStats stats;
            stats.RegisterSsrc({}, invite / kCallEvery + 1);
            CFixedJitterBuffer emulator(20);
            stream.Replay(stats, &emulator);
            SCOPED_TRACE(invite);
            EXPECT_LE(stats.GetReceived(), kPacketsPerCall);
            if (!mayLose) {
                EXPECT_EQ(stats.GetLost(), 0u);
            }
            EXPECT_EQ(stats.GetOutOfSequence(), 0u);
            EXPECT_EQ(stats.GetDuplicates(), 0u);
            ++measured;
            received += stats.GetReceived();
        }
        return received;
    };
    const auto newestCall = [&] {
        return database.GetIndex().FindLast(database.GetStore().GetKeptRange(),
                                            FrameSelection{LayerTypeId::Sip});
    };

    database.StartCapture();
    std::uint32_t spilledMeasured = 0;
    while (!(source.IsDone() && database.IsIdle())) {
        if (const FrameNumber newest = newestCall(); newest != kNoFrame) {
            measureCall(newest, false);
        }
        const FrameRange kept = database.GetStore().GetKeptRange();
        const FrameNumber oldest = (kept.first + kCallEvery - 1) / kCallEvery * kCallEvery;
        if (kept.first > 0 && oldest < kept.end) {
            spilledMeasured += measureCall(oldest, true) > 0 ? 1 : 0;
        }
        std::this_thread::sleep_for(2ms);
    }
    database.StopCapture();
    // The last call is whole in the store once the capture is over.
    EXPECT_EQ(measureCall(newestCall(), false), kPacketsPerCall);

    EXPECT_EQ(database.GetStore().GetKeptRange().end, kFrames);
    EXPECT_TRUE(host.Take().empty());
    EXPECT_GT(measured, 0u);
    EXPECT_GT(spilledMeasured, 0u);
    database.CloseSources();
    database.Clear();
}

}  // namespace
}  // namespace tamsor
