// A capture thread, the processing worker and an interface-side reader at once, over a store that
// spills and slides: the reader must always get the frame it asked for, or none.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/capture/frame_database.h"
#include "engine/capture/pipeline/event_queue.h"
#include "engine/capture/sources/frame_source.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/engine/waiting_source.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kFrames = 200'000;
constexpr std::uint32_t kInMemory = 5'000;
constexpr std::uint32_t kTotal = 50'000;
constexpr std::uint32_t kFramesPerBlock = 1'000;
constexpr std::uint32_t kSipEvery = 50;
constexpr unsigned kDecodeThreads = 4;
constexpr std::size_t kUdpPayload = 42;  // Ethernet, IPv4 without options, UDP

const test::Host kPhone{"10.0.0.1", 5060};
const test::Host kServer{"10.0.0.2", 5060};

// Each frame carries its number: an RTP packet in its time stamp, a SIP request in its Call-ID.
test::Packet NumberedFrame(std::uint32_t number) {
    if (number % kSipEvery == 0) {
        const test::SipDialog dialog{"c-" + std::to_string(number) + "@example.com"};
        return test::UdpFrame(kPhone, kServer,
                              dialog.Request("INVITE", test::AudioSdp(kPhone.WithPort(20000))));
    }
    test::RtpHeader header;
    header.sequenceNumber = static_cast<std::uint16_t>(number);
    header.timestamp = number;
    return test::UdpFrame(kPhone.WithPort(20000), kServer.WithPort(40000), test::RtpPacket(header));
}

std::uint32_t NumberIn(const CFrame& frame) {
    const std::span<const std::uint8_t> data = frame.GetData();
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (const std::size_t callId = text.find("Call-ID: c-"); callId != std::string_view::npos) {
        return static_cast<std::uint32_t>(std::stoul(std::string(text.substr(callId + 11, 10))));
    }
    if (data.size() < kUdpPayload + 8) {
        return kNoFrame;
    }
    const std::uint8_t* stamp = data.data() + kUdpPayload + 4;
    return std::uint32_t{stamp[0]} << 24 | std::uint32_t{stamp[1]} << 16 | std::uint32_t{stamp[2]} << 8 |
           stamp[3];
}

std::unique_ptr<CFrame> TimedNumberedFrame(std::uint32_t number) {
    return std::make_unique<CEthFrame>(NumberedFrame(number),
                                       FrameTime{1'000 + number / 1'000, number % 1'000});
}

struct Reader {
    const CFrameDatabase& database;
    FrameNumber mark = 0;
    std::uint32_t newFramesRead = 0;
    std::uint32_t oldFramesRead = 0;
    std::uint32_t wrongFrames = 0;

    void Check(FrameNumber number, std::uint32_t& read) {
        if (const LayerHandle layer = database.GetStore().GetFrame(number)) {
            wrongFrames += NumberIn(layer->GetFrame()) != number;
            layer->Visit([](const CDecodeNode&) { return VisitResult::Continue; });
            ++read;
        }
    }

    // As the views refresh, and as a call window reaches back into the disk cache.
    void Refresh() {
        const FrameRange fresh = database.GetNewFrameRange(mark);
        for (FrameNumber number = fresh.first; number != fresh.end; ++number) {
            Check(number, newFramesRead);
        }
        const FrameRange kept = database.GetStore().GetKeptRange();
        for (FrameNumber number = kept.first; number < kept.first + std::min(kept.Size(), 3'000u);
             number += 97) {
            Check(number, oldFramesRead);
        }
        const FrameNumber invite = database.GetIndex().FindLast(kept, FrameSelection{LayerTypeId::Sip});
        if (invite != kNoFrame) {
            wrongFrames += invite % kSipEvery != 0;
        }
        database.GetStatistics().Get(TrafficCounter::EthernetPackets);
    }
};

TEST(ConcurrentCapture, TheInterfaceReadsTheRightFramesWhileTheStoreSpillsAndSlides) {
    test::RecordingHost host;
    CFrameDatabase database;
    database.CreateStore(kTotal, kInMemory, kFramesPerBlock);
    // Whatever the machine's cores, batches that have piled up go to decode threads too.
    database.SetDecodeThreads(kDecodeThreads);
    auto owned =
        std::make_unique<test::CWaitingSource>(database.GetQueue(), "numbered", kFrames, TimedNumberedFrame);
    const test::CWaitingSource& source = *owned;
    database.AddSource(std::move(owned));

    Reader reader{database};
    database.StartCapture();
    while (!(source.IsDone() && database.IsIdle())) {
        reader.Refresh();
        std::this_thread::sleep_for(1ms);
    }
    reader.Refresh();
    database.StopCapture();

    const FrameRange kept = database.GetStore().GetKeptRange();
    EXPECT_EQ(kept.end, kFrames);
    // The partly filled page that waits to be written comes on top of the pages kept on disk.
    EXPECT_GE(kept.Size(), kTotal - kFramesPerBlock);
    EXPECT_LE(kept.Size(), kTotal + kFramesPerBlock);
    EXPECT_EQ(reader.wrongFrames, 0u);
    EXPECT_GT(reader.newFramesRead, kFrames / 2);
    EXPECT_GT(reader.oldFramesRead, 0u);
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetPackets), kFrames);
    EXPECT_TRUE(host.Take().empty());
    database.Shutdown();
}

}  // namespace
}  // namespace tamsor
