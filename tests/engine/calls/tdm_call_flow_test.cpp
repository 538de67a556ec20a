// Real SS7 and ISDN signalling played by a simulated board: stored, saved as a native file, loaded again,
// and built into calls, checked against what tshark reads in the same captures.
#include <gmock/gmock.h>

#include <map>
#include <thread>

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/media_settings.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/capture/files/capture_file.h"
#include "engine/capture/frame_database.h"
#include "engine/capture/tdm_sources.h"
#include "engine/layers/call_message.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/tdm/tdm_layer.h"
#include "libs/decode/byte_cursor.h"
#include "libs/spantap/simulated_boards.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/packets/tdm_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;
using test::Packet;
using testing::ElementsAre;

// Each test drives the one process-wide frame database, so the constructor gives it a new store,
// and the destructor closes the sources, empties the store and removes the simulated board driver
// for the next test. Capture or LoadFiles fills the store, SaveAndLoad sends its contents through
// a native file, and Ladder builds the call around one frame as lines of text.
class TdmCallFlow : public testing::Test {
protected:
    // Used for the total, the in-memory limit and the block size alike. The largest capture here
    // has 5265 frames, so none spills or slides out, and position n in the store stays frame n.
    static constexpr std::uint32_t kAll = 100'000;

    TdmCallFlow() { database.CreateStore(kAll, kAll, kAll); }
    ~TdmCallFlow() override {
        database.CloseSources();
        database.Clear();
        spantap::SetBoardDriver(nullptr);
    }

    // Captures what the board plays until `count` frames are stored.
    void Capture(spantap::SimulatedBoard board, TdmLinkSubtype subtype, std::uint32_t count) {
        // The board is taken by value, so the caller's copy keeps its own interval.
        board.interval = 0us;
        spantap::SetBoardDriver(std::make_unique<spantap::CSimulatedBoards>(std::vector{board}, 0));
        const TdmSourceSettings settings{.board = 0, .protocol = static_cast<std::uint32_t>(subtype)};
        OpenTdmSources(database, {&settings, 1});
        database.StartCapture();
        // Frames arrive while this thread polls, for at most 20000 sleeps of 1 ms, some 20
        // seconds. A board that plays too few frames thus ends in the failed count below rather
        // than in a hang.
        for (int wait = 0; wait < 20000 && database.GetStore().GetCount() < count; ++wait) {
            std::this_thread::sleep_for(1ms);
        }
        database.StopCapture();
        database.CloseSources();
        // Equality also catches a board that delivered more than `count` before the stop. A
        // failing ASSERT leaves only this helper: the calling test goes on, with the failure
        // recorded.
        ASSERT_EQ(database.GetStore().GetCount(), count);
    }

    // Saves the store as a native file and loads it back in its place.
    void SaveAndLoad() {
        const std::filesystem::path path = folder / "tdm.tsq";
        ASSERT_EQ(database.SaveFile(path), FileErrorCode::None);
        // The captured frames go first, so whatever the tests read afterwards comes from the file.
        database.Clear();
        ASSERT_EQ(database.LoadFiles({&path, 1}), FileErrorCode::None);
    }

    // One row for each message of the call that `frame` belongs to, in the flow's order: number,
    // summary and call id, as in "0 IAM 14". The leg counter is set back to 0 so that an earlier
    // build has no bearing on this one.
    static std::vector<std::string> Ladder(FrameNumber frame) {
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(frame, kDefaultCallSearchWindow);
        std::vector<std::string> rows;
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            rows.push_back(std::to_string(message->frameNumber) + " " + message->summary + " " +
                           message->callId);
        }
        return rows;
    }

    // Members are destroyed after the destructor's body, so the database is already cleared when
    // the folder and the host go.
    test::TempFolder folder;
    test::RecordingHost host;
    CFrameDatabase& database = CFrameDatabase::Instance();
};

// Each frame must still decode to an ISUP message after the save and load, so the checks cover the
// file format as well as the decoder.
TEST_F(TdmCallFlow, IsupCaptureAgreesWithTsharkAndGivesCalls) {
    SKIP_WITHOUT_CAPTURES();
    const std::string path = test::RealCapture("tdm/isup_load_generator.pcapng").string();
    std::string error;
    // The board is described as text here, and a description that cannot be used gives a null
    // pointer, with the reason in `error`.
    auto boards = spantap::CSimulatedBoards::FromText("board E1\nplay " + path + "\ninterval 0\n", &error);
    ASSERT_TRUE(boards) << error;
    spantap::SetBoardDriver(std::move(boards));
    const TdmSourceSettings settings{.board = 0,
                                     .protocol = static_cast<std::uint32_t>(TdmLinkSubtype::Q703)};
    OpenTdmSources(database, {&settings, 1});
    database.StartCapture();
    for (int wait = 0; wait < 20000 && database.GetStore().GetCount() < 5265; ++wait) {
        std::this_thread::sleep_for(1ms);
    }
    database.StopCapture();
    database.CloseSources();
    ASSERT_EQ(database.GetStore().GetCount(), 5265u);
    SaveAndLoad();
    ASSERT_EQ(database.GetStore().GetCount(), 5265u);

    // tshark: IAM 1149, ACM 1145, ANM 747, REL 1113 (cause 16: 707, 19: 406), RLC 1111.
    std::map<std::int32_t, int> types;
    std::map<int, int> causes;
    for (std::uint32_t n = 0; n < database.GetStore().GetCount(); ++n) {
        const LayerHandle layer = database.GetStore().GetAt(n);
        const auto* tdm = dynamic_cast<const CTdmLayer*>(layer.Get());
        // The chain stops at the first null, whether the layer is of another type or a level is
        // absent, so the dereference below is reached only with a complete ISUP message.
        ASSERT_TRUE(tdm && tdm->GetSs7() && tdm->GetSs7()->GetMsu() && tdm->GetSs7()->GetMsu()->GetIsup())
            << n;
        const CIsupInfo& isup = *tdm->GetSs7()->GetMsu()->GetIsup();
        ++types[isup.GetMessageType()];
        if (isup.GetMessageType() == CIsupInfo::kRelease) {
            ++causes[isup.GetReleaseCause()];
        }
        ASSERT_FALSE(layer->IsMalformed()) << n;
    }
    // A map iterates by ascending key, so the pairs must stand in that order, and a type not
    // listed would fail the match. The counts add up to the whole capture: 1149 + 1145 + 747 +
    // 1113 + 1111 = 5265.
    EXPECT_THAT(types, ElementsAre(std::pair{1, 1149}, std::pair{6, 1145}, std::pair{9, 747},
                                   std::pair{12, 1113}, std::pair{16, 1111}));
    // Causes are counted for releases alone, so 707 + 406 gives the 1113 of type 12 above.
    EXPECT_THAT(causes, ElementsAre(std::pair{16, 707}, std::pair{19, 406}));

    // tshark: frame 1 is an IAM on CIC 14 from OPC 1 to DPC 2, 0483902899 called by 71375480.
    const LayerHandle first = database.GetStore().GetAt(0);
    EXPECT_EQ(first->GetSourceAddress(), "0.0.1");
    EXPECT_EQ(first->GetDestinationAddress(), "0.0.2");
    const Handle<CCallMessage> iam = first->CreateCallMessage(CallMessageMode::Flow);
    ASSERT_TRUE(iam);
    EXPECT_EQ(iam->callId, "14");
    EXPECT_EQ(iam->calledParty, "0483902899");
    EXPECT_EQ(iam->callingParty, "71375480");

    const std::vector<std::string> ladder = Ladder(0);
    ASSERT_GE(ladder.size(), 2u);
    EXPECT_EQ(ladder.front(), "0 IAM 14");
    EXPECT_THAT(ladder.back(), testing::EndsWith(" RLC 14"));
    // Messages of other circuits are interleaved in the store, and none may enter this call.
    for (const std::string& row : ladder) {
        EXPECT_THAT(row, testing::EndsWith(" 14"));
    }
}

// The Q.931 messages that a gateway backhauled over TCP, each behind its 12-byte header.
struct Backhauled {
    // A copy of the bytes, which lets the messages outlive the clearing of the store they were
    // read from.
    std::vector<std::uint8_t> message;
    bool fromGateway;
};

// Walks the IP and TCP headers by hand, independently of the decoders under test. Segments are not
// reassembled: each one with a payload is taken as a single whole message, in store order.
std::vector<Backhauled> ReadBackhaul(CFrameDatabase& database) {
    std::vector<Backhauled> messages;
    for (std::uint32_t n = 0; n < database.GetStore().GetCount(); ++n) {
        ByteCursor packet(database.GetStore().GetAt(n)->GetFrame().GetData());
        // Imported raw IP frames gain an Ethernet header.
        constexpr std::size_t kEthernetHeader = 14;
        // The high half of the first byte is the IP version: 0x45 >> 4 is 4, so such a frame
        // already starts at its IP header and nothing is skipped.
        if (packet.Remaining() > kEthernetHeader && packet.Peek() >> 4 != 4) {
            packet.Skip(kEthernetHeader);
        }
        const std::uint8_t first = packet.Peek();
        // Byte 9 of an IPv4 header is the protocol, and 6 is TCP. Everything else is passed over.
        if (first >> 4 != 4 || packet.Peek(9) != 6) {
            continue;
        }
        // The low half counts 32-bit words: 0x45 gives 5 * 4 = 20 bytes, options included when
        // there are more.
        packet.Skip((first & 0x0F) * 4);
        const std::uint16_t source = packet.U16();
        const std::uint16_t destination = packet.U16();
        packet.Skip(8);
        const std::size_t headerLength = (packet.U8() >> 4) * 4;
        // Ports, sequence and acknowledgement numbers and the length byte make 2 + 2 + 8 + 1 = 13
        // bytes already read. A 20-byte header leaves 7 to skip.
        packet.Skip(headerLength - 13);
        // Bare acknowledgements and segments with nothing behind the 12-byte header carry no
        // message.
        if ((source == 2428 || destination == 2428) && packet.Remaining() > 12) {
            packet.Skip(12);
            messages.push_back({{packet.Rest().begin(), packet.Rest().end()}, source == 2428});
        }
    }
    return messages;
}

TEST_F(TdmCallFlow, BackhauledPriCallWrappedInLapdGivesOneCall) {
    SKIP_WITHOUT_CAPTURES();
    // The capture's raw IP frames, from which the Q.931 messages are taken.
    const std::filesystem::path path = test::RealCapture("tdm/mgcp_isdn_pri_call.pcapng");
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    const std::vector<Backhauled> messages = ReadBackhaul(database);
    ASSERT_EQ(messages.size(), 8u);

    // The same messages read from their TCP segments by the backhaul decoder.
    CDecodeEngine engine;
    engine.SetPortProtocol(2428, PortProtocolId::IsdnBackhaul, TransportCode::Tcp);
    std::vector<std::string> backhauled;
    for (std::uint32_t n = 0; n < database.GetStore().GetCount(); ++n) {
        const CFrame& played = database.GetStore().GetAt(n)->GetFrame();
        // The engine is given a clone, so the stored frame stays as it is. One frame may yield
        // several layers, of which only the Q.931 ones count.
        for (const Handle<CLayer>& layer : engine.DecodeFrame(played.Clone())) {
            if (layer->GetTypeId() == LayerTypeId::Q931) {
                backhauled.push_back(layer->CreateCallMessage(CallMessageMode::Flow)->summary);
            }
        }
    }
    EXPECT_THAT(backhauled, ElementsAre("Q.931->Setup", "Q.931->Call Proceeding", "Q.931->Alerting",
                                        "Q.931->Connect", "Q.931->Connect Ack", "Q.931->Disconnect",
                                        "Q.931->Release", "Q.931->Release Complete"));
    // Capture waits for a total count, and the imported frames, at least eight, would satisfy it
    // before the board had played anything.
    database.Clear();
    spantap::SetBoardDriver(nullptr);

    spantap::SimulatedBoard board;
    for (const Backhauled& message : messages) {
        // The direction becomes 0 or 1 on the board's packet, which is what later tells Span A
        // from Span B in the source addresses.
        board.packets.push_back({test::LapdInformation(message.message), std::uint16_t{message.fromGateway}});
    }
    Capture(board, TdmLinkSubtype::Q921, 8);
    SaveAndLoad();

    std::vector<std::string> summaries;
    for (std::uint32_t n = 0; n < database.GetStore().GetCount(); ++n) {
        const Handle<CCallMessage> message =
            database.GetStore().GetAt(n)->CreateCallMessage(CallMessageMode::Flow);
        ASSERT_TRUE(message);
        summaries.push_back(message->summary + " " + message->callId);
    }
    // What the messages' own bytes say: SETUP from 3333 to 1001 on call reference 131, DISCONNECT with
    // cause 16, RELEASE COMPLETE last.
    EXPECT_THAT(summaries,
                ElementsAre("Q.931->Setup 131", "Q.931->Call Proceeding 131", "Q.931->Alerting 131",
                            "Q.931->Connect 131", "Q.931->Connect Ack 131", "Q.931->Disconnect 131",
                            "Q.931->Release 131", "Q.931->Release Complete 131"));
    const Handle<CCallMessage> setup = database.GetStore().GetAt(0)->CreateCallMessage(CallMessageMode::Flow);
    EXPECT_EQ(setup->callingParty, "3333");
    EXPECT_EQ(setup->calledParty, "1001");
    EXPECT_EQ(database.GetStore().GetAt(0)->GetSourceAddress(), "0-Span A");
    EXPECT_EQ(database.GetStore().GetAt(1)->GetSourceAddress(), "0-Span B");
    const auto* disconnect = dynamic_cast<const CTdmLayer*>(database.GetStore().GetAt(5).Get());
    ASSERT_TRUE(disconnect);
    EXPECT_EQ(disconnect->GetIsdn()->GetMessage()->GetReleaseCause(), 16);
    // Frame 3 is the Connect, so the build must reach back to the Setup as well as forward to the
    // Release Complete.
    EXPECT_EQ(Ladder(3).size(), 8u);
}

// A QSIG call on a span and a SIP call to the same number: the rules of QSIG merge them, those of ISDN do
// not.
TEST_F(TdmCallFlow, QsigCallsMergeByTheRulesOfQsig) {
    const std::filesystem::path path = folder / "merge.tsq";
    {
        // The two frames are written straight to a native file, without a board. The file is
        // closed before it is loaded.
        CNativeCaptureFile file;
        ASSERT_EQ(file.OpenForWriting(path), FileErrorCode::None);
        const Packet setup =
            test::LapdInformation(test::Q931Message(7, 0x05, {test::NumberElement(0x70, "5551234")}));
        file.WriteFrame(CTdmFrame(setup, {1000, 0}, 0, TdmLinkSubtype::Qsig));
        test::SipDialog dialog{.callId = "merged", .to = "sip:5551234@gw"};
        file.WriteFrame(CEthFrame(
            test::UdpFrame({"10.0.0.1", 5060}, {"10.0.0.2", 5060}, dialog.Request("INVITE")), {1001, 0}));
        file.Close();
    }
    ASSERT_EQ(database.LoadFiles({&path, 1}), FileErrorCode::None);
    ASSERT_EQ(database.GetStore().GetCount(), 2u);
    CMergeRuleSet& rules = CMergeRuleSet::Instance();
    // Both rounds use the same frames and differ only in the rule's protocol, so the ISDN round
    // shows that the merge comes from the rule and not from the matching number alone.
    for (const std::string_view protocol : {"ISDN", "QSIG"}) {
        MergeRuleSide tdm{.protocolText = std::string(protocol), .eventText = "Called Party Number"};
        MergeRuleSide sip{.protocolText = "SIP", .eventText = "To"};
        // The names are resolved before the rule is built from these two sides.
        tdm.ResolveNames();
        sip.ResolveNames();
        // The rule set is shared by the process, so the previous round's rule has to go before the
        // next is added.
        rules = {};
        // The called number "5551234" is contained in "sip:5551234@gw", which a substring match
        // accepts although the texts differ.
        rules.AddRule({.source = tdm, .matchType = MergeMatchType::Substring, .destination = sip});
        CallLegCounter::Set(0);
        CCallFlow flow;
        flow.Build(0, kDefaultCallSearchWindow);
        // The flow starts from frame 0, the QSIG setup, so a SIP entry in it can only be the
        // INVITE merged in.
        const bool merged = std::ranges::any_of(flow.GetEntries(), [](const Handle<CCallMessage>& message) {
            return message->kind == CallMessageKind::Sip;
        });
        EXPECT_EQ(merged, protocol == "QSIG") << protocol;
    }
    // Leaves no rule behind that could merge calls in a later test.
    rules = {};
}

}  // namespace
}  // namespace tamsor
