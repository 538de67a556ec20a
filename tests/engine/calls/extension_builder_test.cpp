// SCCP calls through the whole engine, with the real extension library.

#include <gmock/gmock.h>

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
            UdpFrame(peer, phone.WithPort(20002), RtpPacket({.ssrc = 3})),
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

TEST_P(ExtensionCall, RealCallIsGatheredFromItsFirstCallState) {
    SKIP_WITHOUT_CAPTURES();
    Load(RealCapture("sccp/sccp_fxs_inbound.pcapng"));
    CCallFlow flow;
    flow.Build(3, kWindow, 0);
    ASSERT_EQ(flow.GetEntries().size(), 22U);
    EXPECT_EQ(flow.GetEntries().front()->summary, "SCCP->Station Call State");
}

}  // namespace
}  // namespace tamsor::test
