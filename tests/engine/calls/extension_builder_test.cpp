// SCCP calls through the whole engine, with the real extension library.

#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>

#include "engine/calls/flow/call_flow.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sccp_builder.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;

constexpr std::uint16_t kSccpPort = 2000;
constexpr std::uint32_t kWindow = 300;
constexpr std::uint32_t kAllInMemory = 100'000;

// Frame numbers, with the item index behind a dot.
std::vector<std::string> Places(const CCallFlow& flow) {
    std::vector<std::string> places;
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        const bool isItem = message->itemIndex != kLayerItemIndex;
        places.push_back(std::to_string(message->frameNumber) +
                         (isItem ? "." + std::to_string(message->itemIndex) : ""));
    }
    return places;
}

Packet Joined(const SccpBuilder& first, const SccpBuilder& second) {
    return PacketWriter().Add(first.Build()).Add(second.Build()).Get();
}

// The parameter is the number of frames that stay in memory; the others spill to the disk cache.
class ExtensionCall : public testing::TestWithParam<std::uint32_t> {
protected:
    ExtensionCall() {
        extensions_.Unload();
        extensions_.CollectProtocols(BinFolder() / "ProtocolExtensionDlls");
        CPortMap::RegisterExtensionPorts();
        database_.CreateStore(kAllInMemory, GetParam(), 2);
    }

    ~ExtensionCall() override {
        database_.CreateStore(kAllInMemory, kAllInMemory, CFrameDatabase::kDefaultLimit);
        engine_.RemovePortProtocol(kSccpPort, TransportCode::Tcp);
        engine_.RemovePortExtension(kSccpPort, TransportCode::Tcp);
        extensions_.Unload();
    }

    void Load(const std::filesystem::path& file) {
        ASSERT_EQ(database_.ImportFile({&file, 1}), FileErrorCode::None);
    }

    CProtocolExtensionManager& extensions_ = CProtocolExtensionManager::Instance();
    CDecodeEngine& engine_ = CDecodeEngine::Instance();
    CFrameDatabase& database_ = CFrameDatabase::Instance();
};

INSTANTIATE_TEST_SUITE_P(InMemoryAndSpilled, ExtensionCall, testing::Values(kAllInMemory, 2));

TEST_P(ExtensionCall, HoldsItsMessagesAndMediaFromWhereverItIsOpened) {
    const Host phone("10.0.0.1", 20000);
    const Host peer("10.0.0.2", 30000);
    TcpConnection control(phone.WithPort(50000), {"10.9.9.9", kSccpPort});
    const TempFolder folder;
    WritePcap(
        folder / "call.pcap",
        {
            control.FromServer(Joined(SccpBuilder(0x0100), SccpCallState(SccpState::OffHook, 7))),
            control.FromServer(Joined(SccpCallInfo("1001", "2002", 7),
                                      SccpStartMedia(SccpAddress(10, 0, 0, 2), peer.port, 4, 7))),
            control.FromClient(SccpOpenReceiveChannelAck(SccpAddress(10, 0, 0, 1), phone.port, 7).Build()),
            UdpFrame(peer, phone, RtpPacket({.ssrc = 1})),
            UdpFrame(phone, peer, RtpPacket({.ssrc = 2})),
            // Neither end announced.
            UdpFrame(peer.WithPort(30002), phone.WithPort(20002), RtpPacket({.ssrc = 3})),
            UdpFrame(peer, phone, RtpPacket({.sequenceNumber = 1, .ssrc = 1})),
            UdpFrame(peer.WithPort(30001), phone.WithPort(20001), RtcpReceiverReport(1)),
            control.FromServer(SccpCallState(SccpState::OnHook, 7).Build()),
            UdpFrame(peer, phone, RtpPacket({.sequenceNumber = 2, .ssrc = 1})),
        });
    Load(folder / "call.pcap");

    for (const LegKey start : {LegKey{1, 0}, LegKey{0, 1}, LegKey{8, 0}, LegKey{4, kLayerItemIndex}}) {
        SCOPED_TRACE(start.frameNumber);
        CCallFlow flow;
        flow.Build(start.frameNumber, kWindow, start.itemIndex);
        flow.SortEntries();
        ASSERT_THAT(Places(flow), ElementsAre("0.1", "1.0", "1.1", "2.0", "3", "4", "6", "7", "8.0"));

        const CCallFlow::Entries& entries = flow.GetEntries();
        EXPECT_EQ(entries[4]->legId, entries[6]->legId);
        EXPECT_NE(entries[4]->legId, entries[5]->legId);
        ASSERT_EQ(flow.GetEndpointRecords().size(), 1U);
        EXPECT_EQ(flow.GetEndpointRecords()[0].callId, "7");
        EXPECT_EQ(flow.GetEndpointRecords()[0].destinationAddress, "10.0.0.1");
    }
}

// The phone is behind NAT: the peer's stream goes from the endpoint that the phone was told to send to,
// to the phone's public address, which no message names. It joins the call in a leg of its own; what
// someone else sends there does not, nor what the peer sends after the call.
TEST_P(ExtensionCall, StreamFromAnAnnouncedEndpointToWhereNobodyAnnouncedJoins) {
    const Host phone("10.0.0.1", 20000);
    const Host phonePublic("198.51.100.4", 20000);
    const Host peer("10.0.0.2", 30000);
    TcpConnection control(phone.WithPort(50000), {"10.9.9.9", kSccpPort});
    const TempFolder folder;
    WritePcap(
        folder / "call.pcap",
        {
            control.FromServer(Joined(SccpBuilder(0x0100), SccpCallState(SccpState::OffHook, 7))),
            control.FromServer(Joined(SccpCallInfo("1001", "2002", 7),
                                      SccpStartMedia(SccpAddress(10, 0, 0, 2), peer.port, 4, 7))),
            control.FromClient(SccpOpenReceiveChannelAck(SccpAddress(10, 0, 0, 1), phone.port, 7).Build()),
            UdpFrame(phone, peer, RtpPacket({.ssrc = 2})),
            UdpFrame(peer, phonePublic, RtpPacket({.ssrc = 1})),
            UdpFrame(Host("10.0.0.8", 30000), phonePublic, RtpPacket({.ssrc = 5})),
            UdpFrame(peer, phonePublic, RtpPacket({.sequenceNumber = 1, .ssrc = 1})),
            control.FromServer(SccpCallState(SccpState::OnHook, 7).Build()),
            UdpFrame(peer, phonePublic, RtpPacket({.sequenceNumber = 2, .ssrc = 1})),
        });
    Load(folder / "call.pcap");

    // Opened from the peer's stream, the call is found through the phone's announcement of its source.
    for (const LegKey start : {LegKey{1, 0}, LegKey{4, kLayerItemIndex}}) {
        SCOPED_TRACE(start.frameNumber);
        CCallFlow flow;
        flow.Build(start.frameNumber, kWindow, start.itemIndex);
        flow.SortEntries();
        ASSERT_THAT(Places(flow), ElementsAre("0.1", "1.0", "1.1", "2.0", "3", "4", "6", "7.0"));
        const CCallFlow::Entries& entries = flow.GetEntries();
        EXPECT_EQ(entries[5]->legId, entries[6]->legId);
        EXPECT_NE(entries[4]->legId, entries[5]->legId);
    }
}

// The ids of the capture's SCCP messages in hex, in order, and the first Call State.
struct SccpContent {
    std::string ids;
    // The header version that each message's decode text says it could not decode (0 when it says
    // none), in hex, as runs "version*count".
    std::string undecodedVersions;
    std::optional<LegKey> firstCallState;
};

std::string UndecodedVersion(const CDecodeNode& item) {
    constexpr std::string_view kMark = "Not Fully Decoded, Header Version ";
    std::ostringstream dump;
    item.Dump(0, 0, dump);
    const std::string text = dump.str();
    const std::size_t mark = text.find(kMark);
    std::ostringstream version;
    version << std::hex << (mark == std::string::npos ? 0 : std::stoul(text.substr(mark + kMark.size())));
    return version.str();
}

std::string Runs(const std::vector<std::string>& values) {
    std::string runs;
    for (std::size_t start = 0, end = 0; start < values.size(); start = end) {
        while (end < values.size() && values[end] == values[start]) {
            ++end;
        }
        runs += (runs.empty() ? "" : " ") + values[start] + "*" + std::to_string(end - start);
    }
    return runs;
}

SccpContent ReadSccpContent() {
    SccpContent content;
    std::vector<std::string> versions;
    const CLayerStore& store = CFrameDatabase::Instance().GetStore();
    for (std::uint32_t index = 0; index < store.GetCount(); ++index) {
        const Handle<const CLayer> layer = store.GetAt(index);
        for (const CDecodeNode* item : layer->GetItems()) {
            const std::span<const std::uint8_t> data = item->GetData();
            if (!item->GetProtocol() || data.size() < 12) {
                continue;
            }
            const std::uint32_t id = data[8] | data[9] << 8 | data[10] << 16 | std::uint32_t{data[11]} << 24;
            std::ostringstream text;
            text << (content.ids.empty() ? "" : " ") << std::hex << id;
            content.ids += text.str();
            versions.push_back(UndecodedVersion(*item));
            if (!content.firstCallState && item->GetName() == "SCCP->Station Call State") {
                content.firstCallState = LegKey{index, item->GetItemIndex()};
            }
        }
    }
    content.undecodedVersions = Runs(versions);
    return content;
}

// A real capture: its messages and their header versions as tshark lists them, and the size of the call
// opened at its first Call State (0 without one).
struct RealSccpCapture {
    const char* name;
    const char* ids;
    std::size_t callEntries;
    const char* versions;
    // Of those in the call: tshark's Open Receive Channel Acks with the first Call State's call reference.
    std::ptrdiff_t receiveChannelAcks;
};

constexpr RealSccpCapture kRealCaptures[] = {
    {"sccp_cme_init.pcapng",
     "15a 1 81 9b 2 e 28 25 c 108 109 10 97 142 b 9 b 9 b 9 b 9 b 9 b 9 147 145 145 90 147 90 147 90 147 90 "
     "147 "
     "90 147 110 121 121 115 145 90 d 94 2d 111 110 111 110 111 110 111 110 111 110 111 110 111 110 111 110 "
     "111 "
     "110 111 110 111 110 86 86 86 86 121 121 115 145 49 49 4a 2d",
     1, "0*3 11*79", 0},
    {"sccp_fxs_inbound.pcapng",
     "0 100 110 111 110 145 144 14a 86 85 6 85 88 86 111 116 85 83 105 8a 83 111 110 145 14a 22 14a 106 8b "
     "83 86 "
     "113 111 110 94 88 85 26 85 88 110 86 111 110 145 116 82 7 83 86 113 111 110 94 88 0 100",
     23, "11*1 0*1 15*54 0*1", 1},
    // A transcoder: no call states.
    {"sccp_hw_xcode.pcapng", "105 8a 105 8a 22 129 154 22 154 12a 0 100 106 12c 8b 106 8b 12d", 0,
     "12*11 0*1 12*6", 0},
    {"sccp_outbound_call.pcapng",
     "49 6 49 49 85 88 86 111 110 145 116 82 3 83 110 3 3 3 11d 111 14a 82 111 110 145 14a 83 105 111 110 "
     "145 14a "
     "83 8a 22 14a 154 49 7 83 86 113 106 8b 111 110 94 88 85",
     30, "14*49", 1},
    // The Keep Alive before the last message stands behind a segment that was not captured.
    {"sccp_phone_register.pcapng",
     "15a 1 81 9b 2 e 28 25 c 10 13f 97 108 109 142 110 145 b 147 9 90 b 147 9 90 a 149 a 149 a 149 a 149 a "
     "149 "
     "a 149 d 94 145 2d 49 49 4a 2d 42 0 100",
     0, "0*3 14*44 0*1", 0},
    {"skinny.pcap",
     "26 85 88 86 111 110 145 144 14a 86 85 111 110 145 116 11d 111 14a 82 111 110 145 14a 49 49 6 85 88 86 "
     "83 105 "
     "111 111 116 85 83 105 83 111 110 145 14a 110 145 14a 83 8a 22 8a 8a 8a 8a 22 8a 14a 14a 154 154 154 "
     "154 154 "
     "154",
     16, "14*62", 1},
};

// A Call Info that spans two segments, and a Call State behind it in the second one.
TEST_P(ExtensionCall, MessagesBehindATornOneAreKept) {
    const std::vector<std::uint8_t> info = SccpCallInfo("1001", "2002", 7).Build();
    const std::vector<std::uint8_t> state = SccpCallState(SccpState::OffHook, 7).Build();
    constexpr std::size_t kFirstPart = 100;
    std::vector<std::uint8_t> secondSegment(info.begin() + kFirstPart, info.end());
    secondSegment.insert(secondSegment.end(), state.begin(), state.end());

    const struct {
        const char* what;
        bool keepAliveFirst;
        const char* secondSummary;
    } cases[] = {
        // The capture misses the segment with the Call Info's first part; the phone's acknowledgement
        // tells that it will not come.
        {"after a lost segment", true, "->After bytes not captured"},
        {"picked up in the middle", false, "->Segment"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        TcpConnection control({"10.0.0.1", 50000}, {"10.9.9.9", kSccpPort});
        std::vector<Packet> frames;
        if (each.keepAliveFirst) {
            frames.push_back(control.FromServer(SccpBuilder(0x0100).Build()));
        }
        control.FromServer(Bytes(info).first(kFirstPart));
        frames.push_back(control.FromServer(secondSegment));
        frames.push_back(control.FromClient(Bytes()));
        const TempFolder folder;
        WritePcap(folder / "torn.pcap", frames);
        database_.CreateStore(kAllInMemory, GetParam(), 2);
        Load(folder / "torn.pcap");

        EXPECT_EQ(ReadSccpContent().ids, each.keepAliveFirst ? "100 111" : "111");
        const Handle<const CLayer> second = database_.GetStore().GetAt(each.keepAliveFirst ? 1 : 0);
        EXPECT_THAT(std::string(second->GetName()), testing::EndsWith(each.secondSummary));
    }
}

// These phones speak a later protocol revision, whose Call Info (0x014A) the catalogue does not know,
// and whose media messages carry addresses in a wider layout: no call opens by itself, and the calls
// opened at a Call State hold no RTP. Nothing behind the first address of such a message is read; only
// an Open Receive Channel Ack of the size that newer versions give it keeps its call reference, last in
// the message, and joins its call.
TEST_P(ExtensionCall, RealCapturesHoldTheMessagesThatTsharkFinds) {
    SKIP_WITHOUT_CAPTURES();
    for (const RealSccpCapture& capture : kRealCaptures) {
        SCOPED_TRACE(capture.name);
        database_.CreateStore(kAllInMemory, GetParam(), 2);
        Load(RealCapture(std::string("sccp/") + capture.name));
        const SccpContent content = ReadSccpContent();
        EXPECT_EQ(content.ids, capture.ids);
        EXPECT_EQ(content.undecodedVersions, capture.versions);

        CCallFlow flow;
        if (content.firstCallState) {
            flow.Build(content.firstCallState->frameNumber, kWindow, content.firstCallState->itemIndex);
        }
        EXPECT_EQ(flow.GetEntries().size(), capture.callEntries);
        EXPECT_EQ(std::count_if(flow.GetEntries().begin(), flow.GetEntries().end(),
                                [](const auto& entry) {
                                    return entry->summary == "SCCP->Station Open Receive Channel Ack";
                                }),
                  capture.receiveChannelAcks);
    }
}

TEST_P(ExtensionCall, RealCallIsGatheredFromItsFirstCallState) {
    SKIP_WITHOUT_CAPTURES();
    Load(RealCapture("sccp/sccp_fxs_inbound.pcapng"));
    CCallFlow flow;
    flow.Build(3, kWindow, 0);
    ASSERT_EQ(flow.GetEntries().size(), 23U);
    EXPECT_EQ(flow.GetEntries().front()->summary, "SCCP->Station Call State");
}

}  // namespace
}  // namespace tamsor::test
