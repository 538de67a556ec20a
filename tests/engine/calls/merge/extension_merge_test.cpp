// A SIP call merged with an SCCP call through a field of one of the SCCP items, with the real extension
// library.

#include <gmock/gmock.h>

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/media_settings.h"
#include "engine/calls/merge/merge_rule_set.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sccp_builder.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

constexpr std::uint16_t kSccpPort = 2000;
constexpr std::uint32_t kAllInMemory = 100'000;

// The extension manager, decode engine, frame database and merge rules are shared instances, so
// what a test leaves in them would reach the next one. The constructor therefore sets them up
// afresh and the destructor takes the changes back.
class ExtensionMerge : public testing::Test {
protected:
    ExtensionMerge() {
        // Unloading first keeps extensions that an earlier test loaded out of this collection. The
        // ports are registered last because they come from the extensions just collected.
        extensions_.Unload();
        extensions_.CollectProtocols(BinFolder() / "ProtocolExtensionDlls");
        CPortMap::RegisterExtensionPorts();
        database_.CreateStore(kAllInMemory, kAllInMemory, CFrameDatabase::kDefaultLimit);
    }

    ~ExtensionMerge() override {
        // The rules and the stored frames go before the extensions do, since the rule names an
        // extension's field and the frames were decoded with them.
        CMergeRuleSet::Instance() = {};
        database_.CreateStore(kAllInMemory, kAllInMemory, CFrameDatabase::kDefaultLimit);
        engine_.RemovePortProtocol(kSccpPort, TransportCode::Tcp);
        engine_.RemovePortExtension(kSccpPort, TransportCode::Tcp);
        extensions_.Unload();
    }

    static MergeRuleSide Side(std::string protocol, std::string field, bool isExtension) {
        MergeRuleSide side{
            .isExtension = isExtension, .protocolText = std::move(protocol), .eventText = std::move(field)};
        // The names are looked up from the two texts, so this has to follow their assignment.
        side.ResolveNames();
        return side;
    }

    CProtocolExtensionManager& extensions_ = CProtocolExtensionManager::Instance();
    CDecodeEngine& engine_ = CDecodeEngine::Instance();
    CFrameDatabase& database_ = CFrameDatabase::Instance();
};

TEST_F(ExtensionMerge, ItemThatCarriesTheNumberBringsItsCallIntoTheFlow) {
    const Host caller("10.0.2.1", 5060);
    const Host gateway("10.0.0.2", 5060);
    const SipDialog dialog{.to = "sip:2002@gw"};
    TcpConnection control({"10.0.0.1", 50000}, {"10.9.9.9", kSccpPort});
    const TempFolder folder;
    const std::filesystem::path capture = folder / "call.pcap";
    WritePcap(capture, {
                           UdpFrame(caller, gateway, dialog.Request("INVITE")),
                           control.FromServer(PacketWriter()
                                                  .Add(SccpCallState(SccpState::OffHook, 7).Build())
                                                  .Add(SccpCallInfo("1001", "2002", 7).Build())
                                                  .Get()),
                           control.FromServer(SccpCallState(SccpState::OnHook, 7).Build()),
                       });
    ASSERT_EQ(database_.ImportFile({&capture, 1}), FileErrorCode::None);

    // With ReverseSubstring the source must contain the destination: "sip:2002@gw" contains
    // "2002".
    CMergeRuleSet::Instance().AddRule({.source = Side("SIP", "To", false),
                                       .matchType = MergeMatchType::ReverseSubstring,
                                       .destination = Side("SCCP", "Called Party Number", true)});
    // Checked before building, so that an extension that failed to load shows up here and not as a
    // missing merge.
    ASSERT_TRUE(CMergeRuleSet::Instance()
                    .GetRulesForProtocols(kAnyMergeProtocol, 0)
                    .front()
                    ->destination.IsAvailable());

    CCallFlow flow;
    flow.Build(0, kDefaultCallSearchWindow);
    ASSERT_EQ(flow.GetEndpointRecords().size(), 2U);
    EXPECT_EQ(flow.GetEndpointRecords()[0].callId, dialog.callId);
    // The opened call comes first and the merged one after it, under the call number 7 that its
    // items carry.
    EXPECT_EQ(flow.GetEndpointRecords()[1].callId, "7");
    std::vector<FrameNumber> frames;
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        frames.push_back(message->frameNumber);
    }
    // Frame 2 holds no called number; it comes in because it belongs to call 7.
    EXPECT_THAT(frames, testing::IsSupersetOf({0u, 1u, 2u}));
}

}  // namespace
}  // namespace tamsor::test
