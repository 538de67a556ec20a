// The worker's kept layers reach the indexes and the store on a thread of their own, while the worker
// decodes on. Seen from outside that must change nothing: a reader finds in the indexes every frame that
// it finds in the store, and a stop, a clear or an idle queue leaves in the store exactly the frames that
// were counted.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/capture/filter/frame_trigger.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/pipeline/decode_pool.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSipEvery = 50;
// What a file load hands the queue at a time; the worker takes several at once.
constexpr std::size_t kFeedBatch = 256;

const test::Host kPhone{"10.0.0.1", 5060};
const test::Host kServer{"10.0.0.2", 5060};
constexpr std::uint16_t kMediaPort = 40000;

std::string CallIdOf(std::uint32_t number) {
    return "c-" + std::to_string(number) + "@example.com";
}

// Frame n is an INVITE whose Call-ID names it when n is a multiple of kSipEvery, else an RTP packet.
std::unique_ptr<CFrame> NumberedFrame(std::uint32_t number) {
    test::Packet packet;
    if (number % kSipEvery == 0) {
        const test::SipDialog dialog{CallIdOf(number)};
        packet =
            test::UdpFrame(kPhone, kServer, dialog.Request("INVITE", test::AudioSdp(kPhone.WithPort(20000))));
    } else {
        test::RtpHeader header;
        header.sequenceNumber = static_cast<std::uint16_t>(number);
        header.timestamp = number;
        packet =
            test::UdpFrame(kPhone.WithPort(20000), kServer.WithPort(kMediaPort), test::RtpPacket(header));
    }
    return std::make_unique<CEthFrame>(packet, FrameTime{1'000 + number / 1'000, number % 1'000});
}

// With no decode threads and with some: the worker hands its runs on the same way either way.
class StoreStage : public testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        database.SetDecodeThreads(GetParam());
        database.StartCapture();
    }
    void TearDown() override { database.Shutdown(); }

    // Feeds frames [first, end) from a thread of their own, as a file load does.
    void StartFeeding(std::uint32_t first, std::uint32_t end) {
        feeding_ = std::jthread([this, first, end](const std::stop_token& stop) {
            FrameBatch batch;
            for (std::uint32_t number = first; number != end && !stop.stop_requested(); ++number) {
                batch.push_back(NumberedFrame(number));
                if (batch.size() == kFeedBatch) {
                    database.GetQueue().InsertBatch(batch);
                    while (!database.GetQueue().WaitForRoom(8192, 50ms) && !stop.stop_requested()) {
                    }
                }
            }
            database.GetQueue().InsertBatch(batch);
            fed_ = true;
        });
    }
    void WaitForFeeding() { feeding_.join(); }
    // For a feeding that no worker takes any more.
    void EndFeeding() {
        feeding_.request_stop();
        feeding_.join();
    }
    bool Fed() const { return fed_; }

    // The store holds every frame that was counted, and no other.
    void ExpectStoredAsCounted() {
        const FrameRange kept = database.GetStore().GetKeptRange();
        EXPECT_EQ(kept.first, 0u);
        EXPECT_EQ(kept.end, database.GetStatistics().Get(TrafficCounter::EthernetPackets));
    }

    test::RecordingHost host;
    CFrameDatabase database;

private:
    std::jthread feeding_;
    std::atomic<bool> fed_ = false;
};

TEST_P(StoreStage, AReaderFindsInTheIndexesEveryFrameThatItFindsInTheStore) {
    constexpr std::uint32_t kFrames = 60'000;
    StartFeeding(0, kFrames);
    FrameSelection media{LayerTypeId::Rtp};
    media.AddMediaEndpoint(kServer.address, kMediaPort);
    FrameNumber mark = 0;
    std::uint32_t checked = 0;
    std::uint32_t missing = 0;
    const auto check = [&] {
        const FrameRange fresh = database.GetNewFrameRange(mark);
        for (FrameNumber number = fresh.first; number < fresh.end; ++number) {
            // Only the newest frame and the calls: a search of each would slow the load to a crawl.
            if (number % kSipEvery == 0) {
                CCallKeyIndex::Selection call({LayerTypeId::Sip});
                call.AddCallId(CallIdOf(number));
                missing += database.GetCallKeys().FindFirst({0, fresh.end}, call) != number;
                missing += database.GetIndex().FindLast({number, number + 1}, {LayerTypeId::Sip}) != number;
                ++checked;
            } else if (number + 1 == fresh.end) {
                missing += database.GetIndex().FindLast({0, fresh.end}, media) != number;
                ++checked;
            }
        }
    };
    while (!(Fed() && database.IsIdle())) {
        check();
        std::this_thread::sleep_for(100us);
    }
    check();
    WaitForFeeding();

    EXPECT_EQ(mark, kFrames);
    EXPECT_GT(checked, kFrames / kSipEvery);
    EXPECT_EQ(missing, 0u);
    ExpectStoredAsCounted();
    EXPECT_TRUE(host.Take().empty());
}

TEST_P(StoreStage, AClearOrAStopInTheMiddleOfALoadLeavesStoredWhatWasCounted) {
    constexpr std::uint32_t kFrames = 40'000;
    // Writing pages to the disk cache keeps the store slower than the worker, so that runs wait in the
    // hand-over when the worker is paused. Whether they still wait by then is up to the machine, so the
    // test takes several turns.
    database.CreateStore(kFrames, 1'000, 1'000);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        database.Clear();
        StartFeeding(0, kFrames);
        while (database.GetStore().GetKeptRange().end < kFrames / 4) {
            std::this_thread::sleep_for(100us);
        }
        if (round % 2 == 0) {
            // Runs handed on before the clear must not land in the cleared store.
            database.Clear();
            WaitForFeeding();
            ASSERT_TRUE(database.IsIdle(60s));
            ExpectStoredAsCounted();
            EXPECT_LT(database.GetStore().GetKeptRange().end, kFrames);
        } else {
            // The worker's stop returns with every frame that it took in the store, though more wait.
            database.StopCapture();
            ExpectStoredAsCounted();
            const FrameNumber last = database.GetStore().GetKeptRange().end - 1;
            EXPECT_EQ(database.GetIndex().FindLast({0, last + 1}, {LayerTypeId::Rtp, LayerTypeId::Sip}),
                      last);
            EndFeeding();
            database.StartCapture();
        }
    }
    EXPECT_TRUE(host.Take().empty());
}

// The worker decides which frames a trigger keeps before it hands them on, so a long load, whose runs
// wait in the hand-over, keeps what the trigger's rule keeps: for each INVITE, the pre-capture frames
// before it (one at least, none before the first INVITE), the INVITE and the stop-after frames behind it.
TEST_P(StoreStage, ATriggerKeepsItsFramesAroundEachMatchThroughALongLoad) {
    constexpr std::uint32_t kFrames = 20'000;
    struct Case {
        std::uint32_t preCapture;
        std::uint32_t stopAfter;
    };
    for (const Case& limits : {Case{3, 5}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << limits.preCapture << " before, " << limits.stopAfter << " after");
        CFrameTrigger trigger;
        trigger.SetEnabled(true);
        trigger.AddEvent({CTsqEvent(FilterCriterionId::SipInvite), TriggerAction::None});
        trigger.limits = {limits.preCapture, limits.stopAfter, TriggerLimits::kUnlimited};
        database.Clear();
        database.SetTrigger(trigger);
        StartFeeding(0, kFrames);
        WaitForFeeding();
        ASSERT_TRUE(database.IsIdle(60s));

        const std::uint32_t before = std::max(limits.preCapture, 1u);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t number = 0; number < kFrames; ++number) {
            const std::uint32_t place = number % kSipEvery;
            const bool beforeAnInvite = place >= kSipEvery - before && number - place + kSipEvery < kFrames;
            if (place <= limits.stopAfter || beforeAnInvite) {
                expected.push_back(number);
            }
        }
        std::vector<std::uint32_t> stored;
        const CLayerStore& store = database.GetStore();
        for (std::uint32_t index = 0; index < store.GetCount(); ++index) {
            const FrameTime time = store.GetAt(index)->GetTime();
            stored.push_back((time.seconds - 1'000) * 1'000 + time.microseconds);
        }
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetPackets), kFrames);
    }
    EXPECT_TRUE(host.Take().empty());
}

// A reader that holds the index keeps the stage from storing while the worker decodes on, until the
// hand-over is full and the worker waits for room. Once the reader lets go, every run is stored once,
// in its place.
TEST_P(StoreStage, AWorkerThatFillsTheHandOverWaitsForRoomAndLosesNoRun) {
    constexpr std::uint32_t kFrames = 30'000;
    StartFeeding(0, kFrames);
    while (database.GetStore().GetKeptRange().end == 0) {
        std::this_thread::sleep_for(100us);
    }
    std::atomic<bool> letGo = false;
    std::jthread reader([&] {
        database.GetIndex().GetRunFrom(0, [&](std::uint32_t) {
            letGo.wait(false);
            return false;
        });
    });
    // The worker goes on until it has handed over as much as the stage can hold, and stops there.
    std::uint64_t counted = 0;
    for (std::uint64_t now = 1; now != counted;) {
        counted = now;
        std::this_thread::sleep_for(300ms);
        now = database.GetStatistics().Get(TrafficCounter::EthernetPackets);
    }
    const FrameNumber stored = database.GetStore().GetKeptRange().end;
    EXPECT_GT(counted, stored + 200 * CDecodePool::kRunSize);
    EXPECT_LT(counted, kFrames);
    letGo = true;
    letGo.notify_all();
    WaitForFeeding();
    ASSERT_TRUE(database.IsIdle(60s));

    ExpectStoredAsCounted();
    const CLayerStore& store = database.GetStore();
    std::uint32_t outOfPlace = 0;
    for (std::uint32_t index = 0; index < store.GetCount(); ++index) {
        const FrameTime time = store.GetAt(index)->GetTime();
        outOfPlace += (time.seconds - 1'000) * 1'000 + time.microseconds != index;
    }
    EXPECT_EQ(outOfPlace, 0u);
    EXPECT_EQ(database.GetIndex().FindLast({0, kFrames}, {LayerTypeId::Sip}), kFrames - kSipEvery);
    EXPECT_TRUE(host.Take().empty());
}

// A change of the decode threads pauses the worker between batches, while the pool may have the next one
// in flight: every frame fed is stored once, in its place, and decoded as its own bytes and the INVITEs
// before it say (RFC 3550 media on the port that the last INVITE announced).
TEST_P(StoreStage, AChangeOfDecodeThreadsInTheMiddleOfALoadLosesNoFrameAndDecodesEachAsBefore) {
    constexpr std::uint32_t kFrames = 40'000;
    constexpr unsigned kThreadCounts[] = {4, 0, 2, 3};
    StartFeeding(0, kFrames);
    int changes = 0;
    while (!Fed() || changes < 4) {
        database.SetDecodeThreads(kThreadCounts[changes++ % std::size(kThreadCounts)]);
        std::this_thread::sleep_for(2ms);
    }
    WaitForFeeding();
    ASSERT_TRUE(database.IsIdle(60s));

    ExpectStoredAsCounted();
    const CLayerStore& store = database.GetStore();
    ASSERT_EQ(store.GetCount(), kFrames);
    std::uint32_t wrong = 0;
    for (FrameNumber number = 0; number < kFrames; ++number) {
        const LayerHandle layer = store.GetFrame(number);
        const FrameTime time = layer->GetTime();
        wrong += (time.seconds - 1'000) * 1'000 + time.microseconds != number;
        if (number % kSipEvery == 0) {
            wrong += layer->GetTypeId() != LayerTypeId::Sip || layer->GetCallId() != CallIdOf(number);
        } else {
            wrong += layer->GetTypeId() != LayerTypeId::Rtp;
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(host.Take().empty());
}

INSTANTIATE_TEST_SUITE_P(DecodeThreads, StoreStage, testing::Values(0u, 2u));

}  // namespace
}  // namespace tamsor
