/*
 * Runs frames through a whole capture database and checks which are stored, counted, sent again or
 * lost. Tests insert packets into the queue or deliver them through a fake adapter, wait with
 * IsIdle until the database has worked them off, and then read the store, the statistics and the
 * recorded host calls. Each inserted frame carries its place as a time stamp, so the stored times
 * tell which frames were kept. The extension tests also change process-wide registries and undo
 * that at their end.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"
#include "engine/capture/frame_database.h"
#include "engine/extension/extension_protocol.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sccp_builder.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

const test::Host kAlice("10.0.0.1", 5060);
const test::Host kBob("10.0.0.2", 5060);

// Stands in for a network adapter without touching a network: it counts the frames it is asked to
// send and notes whether it was told to ignore received ones. The using declarations make the base
// class's members for live delivery callable from the tests.
class FakeAdapter : public CAdapterSource {
public:
    explicit FakeAdapter(CEventQueue& queue, std::string name = "fake0")
        : CAdapterSource(queue, std::move(name)) {}

    bool Start() override { return true; }
    void Stop() override {}
    bool SetFilter(const std::string&, bool) override { return true; }
    // The count is at least 1 after the increment, so the result converts to true and each send
    // reports success.
    bool SendPacket(std::span<const std::uint8_t>) override { return ++sent; }
    void IgnoreReceivedPackets() override { ignoring = true; }
    using CAdapterSource::DeliverLiveFrame;
    using CAdapterSource::Delivery;
    using CAdapterSource::SetStartTime;

    int sent = 0;
    bool ignoring = false;
};

// The host is declared before the database and so is destroyed after it. Frame numbers run on over
// several Process and Insert calls within one test, because sent_ is not reset.
class FrameProcessor : public testing::Test {
protected:
    // One frame a letter, each stamped with its place in milliseconds: I is an INVITE, anything else a BYE.
    void Process(std::string_view letters) {
        database.StartCapture();
        for (const char letter : letters) {
            Insert(test::UdpFrame(kAlice, kBob, test::SipDialog().Request(letter == 'I' ? "INVITE" : "BYE")));
        }
        // Waits up to a minute for the queued frames to be worked off; reading the store earlier
        // would race with that work.
        ASSERT_TRUE(database.IsIdle(60s));
    }

    // Place 3 gets 3000 microseconds, which Stored divides by 1000 to get 3 again. The delay of 0
    // ms makes the frame due at once.
    void Insert(const test::Packet& packet) {
        database.GetQueue().Insert(std::make_unique<CEthFrame>(packet, FrameTime{0, 1000 * sent_++}), {},
                                   0ms);
    }

    void Trigger(TriggerLimits limits, TriggerAction action = TriggerAction::None) {
        CFrameTrigger trigger;
        trigger.SetEnabled(true);
        trigger.AddEvent({CTsqEvent(FilterCriterionId::SipInvite), action});
        trigger.limits = limits;
        database.SetTrigger(trigger);
    }

    // Gives the places of the stored frames in store order, not their store indexes. A place can
    // come twice when a layer put together from several frames is stored too.
    std::vector<std::uint32_t> Stored() const {
        std::vector<std::uint32_t> places;
        for (std::uint32_t i = 0; i < database.GetStore().GetCount(); ++i) {
            places.push_back(database.GetStore().GetAt(i)->GetTime().microseconds / 1000);
        }
        return places;
    }

    // The database owns the adapter; the reference is good only as long as the database keeps that
    // source.
    FakeAdapter& AddAdapter() {
        database.AddSource(std::make_unique<FakeAdapter>(database.GetQueue()));
        return static_cast<FakeAdapter&>(*database.GetSources().back());
    }

    test::RecordingHost host;
    CFrameDatabase database;

private:
    std::uint32_t sent_ = 0;
};

TEST_F(FrameProcessor, ATriggerKeepsTheFramesAroundItsMatchAndAsksToStopOnce) {
    database.CreateStore(100, 1, 1);
    Trigger({2, 1, 1}, TriggerAction::MessageBox);
    Process(".....I..I.");
    // The match is frame 5: two frames before it and one after it are kept. The INVITE at 8 is not
    // stored, as the trigger may fire only once.
    EXPECT_THAT(Stored(), ElementsAre(3, 4, 5, 6));
    EXPECT_THAT(host.Take(), ElementsAre("posted: Trigger has fired (Invite=1)", "stop capture"));
    // Index 2 of the store is frame 5, the one that matched.
    EXPECT_TRUE(database.GetStore().GetAt(2)->HasTriggerMark());
    // All ten frames are counted although four are stored: a trigger limits what is kept, not the
    // statistics.
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::SipPackets), 10u);
}

TEST_F(FrameProcessor, ATriggerArmsAgainAfterItsStopCount) {
    Trigger({0, 1, TriggerLimits::kUnlimited});
    Process("..II....I..");
    // The INVITEs are 2, 3 and 8. Frame 1 is kept ahead of the first and 4 after the second, 5 and
    // 6 are dropped, and then 7 to 9 are kept around the third.
    EXPECT_THAT(Stored(), ElementsAre(1, 2, 3, 4, 7, 8, 9));
    EXPECT_THAT(host.Take(), IsEmpty());
}

TEST_F(FrameProcessor, AFilterDropsFramesUncountedAndARedecodeGoesWithoutIt) {
    CFrameFilter filter;
    filter.SetEnabled(true);
    filter.AddEvent(CTsqEvent(FilterCriterionId::SipInvite));
    database.SetCaptureFilter(filter, false);
    Process(".I.I");
    EXPECT_THAT(Stored(), ElementsAre(1, 3));
    // Unlike with a trigger, the two frames that the filter drops are missing from the statistics
    // too.
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::EthernetPackets), 2u);
    database.Reprocess();
    // This BYE would not pass the filter; that it is stored as 4 shows that the filter no longer
    // applies after the redecode.
    Process(".");
    EXPECT_THAT(Stored(), ElementsAre(1, 3, 4));
}

TEST_F(FrameProcessor, AFilterKeepsOnlyTheExtensionMessagesThatPass) {
    CProtocolExtensionManager& extensions = CProtocolExtensionManager::Instance();
    // The manager is one instance for the whole process, so whatever an earlier test loaded goes
    // first.
    extensions.Unload();
    extensions.CollectProtocols(test::BinFolder() / "ProtocolExtensionDlls");
    CPortMap::RegisterExtensionPorts();
    const CProtocolAttribute* callInfo = extensions.FindAttribute("Station Call Info");
    ASSERT_TRUE(callInfo);
    CFrameFilter filter;
    filter.SetEnabled(true);
    // AnyValue lets a message pass as soon as it has this attribute, whatever it holds.
    filter.AddEvent(CTsqEvent(*callInfo, EventOperator::NotApplicable, "", EventCompareKind::AnyValue));
    database.SetCaptureFilter(filter, false);

    test::TcpConnection control({"10.0.0.1", 50000}, {"10.9.9.9", 2000});
    const auto joined = [](const test::SccpBuilder& first, const test::SccpBuilder& second) {
        return test::PacketWriter().Add(first.Build()).Add(second.Build()).Get();
    };
    database.StartCapture();
    // One TCP segment carries two messages, of which only the second has the call info.
    Insert(control.FromServer(
        joined(test::SccpCallState(test::SccpState::OffHook, 7), test::SccpCallInfo("1001", "2002", 7))));
    Insert(control.FromServer(test::SccpCallState(test::SccpState::OnHook, 7).Build()));
    ASSERT_TRUE(database.IsIdle(60s));

    // The first frame stays with just its passing message as a child; the second frame has no such
    // message and is dropped whole.
    ASSERT_THAT(Stored(), ElementsAre(0));
    const LayerHandle stored = database.GetStore().GetAt(0);
    ASSERT_EQ(stored->GetChildren().size(), 1u);
    EXPECT_TRUE(filter.MatchItem(*stored->GetChildren().front()));
    // The stored frames go before the extension that decoded their messages is unloaded. The port
    // entries are process-wide as well and would otherwise still apply to later tests.
    database.Clear();
    CDecodeEngine::Instance().RemovePortProtocol(2000, TransportCode::Tcp);
    CDecodeEngine::Instance().RemovePortExtension(2000, TransportCode::Tcp);
    extensions.Unload();
}

// Without a filter or a trigger, the layers of a run go to the store together: their extension messages
// are still counted, two in one frame as one in another, with the decode threads and without.
TEST_F(FrameProcessor, AnExtensionCountsEveryMessageOfALoadThatNothingHoldsBack) {
    CProtocolExtensionManager& extensions = CProtocolExtensionManager::Instance();
    extensions.Unload();
    extensions.CollectProtocols(test::BinFolder() / "ProtocolExtensionDlls");
    CPortMap::RegisterExtensionPorts();
    const CProtocolAttribute* callInfo = extensions.FindAttribute("Station Call Info");
    ASSERT_TRUE(callInfo);
    const CExtensionProtocol& protocol = *callInfo->GetProtocol();

    test::TcpConnection control({"10.0.0.1", 50000}, {"10.9.9.9", 2000});
    const test::Packet twoMessages = test::PacketWriter()
                                         .Add(test::SccpCallState(test::SccpState::OffHook, 7).Build())
                                         .Add(test::SccpCallInfo("1001", "2002", 7).Build())
                                         .Get();
    for (const unsigned threads : {0U, 2U}) {
        SCOPED_TRACE(threads);
        // Clearing also resets the extension's count, so each round expects 3 messages and not a
        // running total.
        database.Clear();
        database.SetDecodeThreads(threads);
        database.StartCapture();
        Insert(control.FromServer(twoMessages));
        // A frame without extension messages stands between the two that have them and must add
        // nothing: 2 + 0 + 1 = 3.
        Insert(test::UdpFrame(kAlice, kBob, test::SipDialog().Request("INVITE")));
        Insert(control.FromServer(test::SccpCallState(test::SccpState::OnHook, 7).Build()));
        ASSERT_TRUE(database.IsIdle(60s));
        ASSERT_EQ(database.GetStore().GetCount(), 3u);
        std::ostringstream statistics;
        protocol.PrintStatistics(statistics);
        EXPECT_THAT(statistics.str(), testing::StartsWith("Number of Messages,3\n"));
    }
    database.Clear();
    CDecodeEngine::Instance().RemovePortProtocol(2000, TransportCode::Tcp);
    CDecodeEngine::Instance().RemovePortExtension(2000, TransportCode::Tcp);
    extensions.Unload();
}

TEST_F(FrameProcessor, ARedecodeReassemblesAgainWithoutDoublingAnything) {
    database.StartCapture();
    test::TcpConnection connection(kAlice.WithPort(40000), kBob);
    const std::string invite = test::SipDialog().Request("INVITE");
    // The INVITE is split after 60 bytes, so it can be decoded only once the second segment is
    // there.
    Insert(connection.FromClient(invite.substr(0, 60)));
    Insert(connection.FromClient(invite.substr(60)));
    ASSERT_TRUE(database.IsIdle(60s));
    database.Reprocess();
    // The two segments are stored as 0 and 1, and the reassembled message follows with the time of
    // the segment that completed it. Doubled work in the redecode would show as more entries here
    // or as a second INVITE below.
    EXPECT_THAT(Stored(), ElementsAre(0, 1, 1));
    EXPECT_EQ(database.GetStatistics().Get(TrafficCounter::SipInvites), 1u);
}

TEST_F(FrameProcessor, SavesThePayloadsOfMarkedRtpFramesOnly) {
    Process("I");
    for (const char* payload : {"first ", "second "}) {
        Insert(test::UdpFrame(kAlice.WithPort(20000), kBob.WithPort(30000),
                              test::RtpPacket({}, AsBytes(payload))));
    }
    ASSERT_TRUE(database.IsIdle(60s));
    const test::TempFolder folder;
    // Frame 0 is the INVITE and 77 is not in the store; both are passed over without an error. The
    // payloads are written in the order of the marks, so "second " comes first.
    const FrameNumber marked[] = {2, 0, 1, 77};
    ASSERT_EQ(database.SaveMarkedFramesAsRtp(marked, folder / "a.rtp"), FileErrorCode::None);
    EXPECT_EQ(test::ReadFile(folder / "a.rtp"), "second first ");
}

TEST_F(FrameProcessor, RetransmitsLiveFramesAndReplaysStoredOnes) {
    FakeAdapter& adapter = AddAdapter();
    database.Retransmit("fake0");
    Process("....");
    EXPECT_EQ(adapter.sent, 4);
    // Replays three of the stored frames twice, which brings the count from 4 to 10. Replayed
    // frames are not stored again.
    database.Retransmit("fake0", 1, 4, 2);
    ASSERT_TRUE(database.IsIdle(60s));
    EXPECT_EQ(adapter.sent, 10);
    EXPECT_THAT(Stored(), ElementsAre(0, 1, 2, 3));
}

TEST_F(FrameProcessor, StoppingTheCaptureEndsRetransmittingUntilItIsAskedAgain) {
    FakeAdapter& adapter = AddAdapter();
    database.Retransmit("fake0");
    Process("..");
    database.StopCapture();
    // A new capture does not resume retransmitting, so the count stays at 2 while the three frames
    // are still stored.
    Process("...");
    EXPECT_EQ(adapter.sent, 2);
    database.StopCapture();
    database.Retransmit("fake0");
    Process(".");
    EXPECT_EQ(adapter.sent, 3);
    EXPECT_THAT(Stored(), ElementsAre(0, 1, 2, 3, 4, 5));
}

TEST_F(FrameProcessor, RetransmittingOpensAnAdapterThatWasNotOpen) {
    // The factory returns null for a name it does not know, and then no source is added.
    database.SetAdapterSourceFactory([](CEventQueue& queue, const std::string& name) {
        return name == "eth9" ? std::make_unique<FakeAdapter>(queue, name) : nullptr;
    });
    database.Retransmit("missing");
    EXPECT_THAT(database.GetSources(), IsEmpty());
    database.Retransmit("eth9");
    ASSERT_EQ(database.GetSources().size(), 1u);
    auto& adapter = static_cast<FakeAdapter&>(*database.GetSources().front());
    EXPECT_EQ(adapter.GetName(), "eth9");
    // An adapter opened just for sending is told to ignore what it receives.
    EXPECT_TRUE(adapter.ignoring);
    Process("..");
    EXPECT_EQ(adapter.sent, 2);
    EXPECT_THAT(Stored(), ElementsAre(0, 1));
}

TEST_F(FrameProcessor, ALiveSourceDropsAndCountsWhatAFullQueueCannotTake) {
    FakeAdapter& adapter = AddAdapter();
    for (std::size_t i = 0; i < CFrameSource::kMaxWaitingLiveFrames + 3; ++i) {
        adapter.DeliverLiveFrame(std::make_unique<CEthFrame>());
    }
    // No capture has been started, so nothing empties the queue. Of the limit plus 3 frames, the
    // limit plus 1 get in and 2 are dropped.
    EXPECT_EQ(adapter.GetDroppedFrames(), 2u);
    EXPECT_EQ(database.GetLostFrames(), 2u);
    // Nothing takes the frames that wait, so the stop throws them all away.
    database.StopCapture();
    EXPECT_TRUE(database.IsIdle());
    EXPECT_THAT(Stored(), IsEmpty());
    const std::uint64_t all = CFrameSource::kMaxWaitingLiveFrames + 3;
    // The 2 dropped on arrival and those thrown away by the stop add up to every frame delivered.
    EXPECT_EQ(database.GetLostFrames(), all) << "the count outlasts the capture";
    database.Clear();
    EXPECT_EQ(database.GetLostFrames(), 0u) << "and goes with its frames";
}

// A stop throws away what still waits, and each live source counts its own frames among them as lost;
// what the worker had taken is kept and not counted. A frame that is due only in an hour holds every
// later one back, so that they all still wait at the stop.
TEST_F(FrameProcessor, AStopCountsTheFramesStillWaitingAsLostByTheirSource) {
    FakeAdapter& first = AddAdapter();
    database.AddSource(std::make_unique<FakeAdapter>(database.GetQueue(), "fake1"));
    auto& second = static_cast<FakeAdapter&>(*database.GetSources().back());
    const test::Packet packet = test::UdpFrame(kAlice, kBob, test::SipDialog().Request("BYE"));
    std::uint32_t stamp = 0;
    // Stamps rise by one microsecond over both sources, so the queue order is the order of
    // delivery.
    const auto deliver = [&](FakeAdapter& source, int count) {
        for (int n = 0; n < count; ++n) {
            source.DeliverLiveFrame(std::make_unique<CEthFrame>(packet, FrameTime{100, ++stamp}));
        }
    };
    database.StartCapture();
    deliver(first, 3);
    deliver(second, 2);
    // The first five frames must be taken before the held one goes in, or the stop could count
    // some of them as lost.
    ASSERT_TRUE(database.IsIdle(60s));
    // Inserted straight into the queue to give it the delay of an hour; the source id is set by
    // hand so that its loss is counted for the second adapter.
    auto held = std::make_unique<CEthFrame>(packet, FrameTime{100, ++stamp});
    held->SetSourceId(second.GetSourceId());
    database.GetQueue().Insert(std::move(held), FrameTime{100, stamp}, std::chrono::hours(1));
    deliver(first, 4);
    deliver(second, 6);
    database.StopCapture();

    EXPECT_EQ(database.GetStore().GetCount(), 5u);
    EXPECT_TRUE(database.IsIdle());
    EXPECT_EQ(first.GetLostFrames(), 4u);
    // The six delivered frames and the held one: 6 + 1 = 7, which with the first adapter's 4 makes
    // 11.
    EXPECT_EQ(second.GetLostFrames(), 7u);
    EXPECT_EQ(database.GetLostFrames(), 11u);
}

// What the adapter held from before the start comes first and is left out; a clock set back later on
// stamps frames of the capture itself, which are kept.
TEST_F(FrameProcessor, ALiveSourceLeavesOutOnlyWhatCameFromBeforeItsStart) {
    FakeAdapter& adapter = AddAdapter();
    adapter.SetStartTime(FrameTime{1000, 500'000});
    using Delivery = FakeAdapter::Delivery;
    // The order of the rows matters. The frame stamped exactly at the start is the first to be
    // queued, and after it even a stamp of 999 seconds counts as part of the capture.
    const std::pair<FrameTime, Delivery> frames[] = {
        {{999, 900'000}, Delivery::BeforeStart},
        {{1000, 499'999}, Delivery::BeforeStart},
        {{1000, 500'000}, Delivery::Queued},
        {{999, 0}, Delivery::Queued},
    };
    for (const auto& [time, delivery] : frames) {
        EXPECT_EQ(
            adapter.DeliverLiveFrame(std::make_unique<CEthFrame>(std::span<const std::uint8_t>{}, time)),
            delivery)
            << time.seconds << "." << time.microseconds;
    }
    EXPECT_EQ(database.GetQueue().GetCount(), 2u);
    // Frames left out for coming from before the start are not counted as lost.
    EXPECT_EQ(database.GetLostFrames(), 0u);
}

}  // namespace
}  // namespace tamsor
