#include "engine/extension/call_sinks.h"
#include "tests/extensions/sccp/sccp_fixture.h"

namespace tamsor::sccp {
namespace {

using SccpMessage = SccpTest;

struct Reports : CCallTextSink, CMediaAddressCollector {
    void SetText(CallText which, std::string_view value) override {
        text << static_cast<int>(which) << '=' << value << ' ';
    }
    void AddAddress(std::string_view address, std::uint16_t port, int payloadType,
                    std::string_view codec) override {
        text << address << ':' << port << ' ' << payloadType << ' ' << codec;
    }

    std::ostringstream text;
};

TEST_F(SccpMessage, CallInfoNamesItsPartiesAndAnswersItsAttributes) {
    const CSccpMessage& info = Parse(SccpCallInfo("1001", "2002", 4000000000));
    Reports reports;
    EXPECT_TRUE(info.ReportParties(&reports));
    EXPECT_EQ(reports.text.str(), "0=2002 1=1001 2=4000000000 ");
    EXPECT_EQ(info.GetStatus(), CSccpFieldStatus::Ok);
    EXPECT_TRUE(info.StartsCall());
    EXPECT_FALSE(Parse(SccpCallState(SccpState::OffHook, 1)).StartsCall());

    EXPECT_EQ(Value(info, "Called Party Name"), "Bob");
    EXPECT_EQ(Value(info, "Message ID"), "143");
    EXPECT_EQ(Value(info, "Device Type"), std::nullopt);
    EXPECT_TRUE(Value(info, "SCCP Message") && Value(info, "Station Call Info"));
    EXPECT_FALSE(Value(info, "Station Register"));

    std::string value;
    EXPECT_FALSE(CSccpProtocol().GetAttributes().front()->Accept(info, value));
}

TEST_F(SccpMessage, LayoutKeepsItsVersionWhileAnswersFollowTheParameter) {
    Set(SccpParameters::kVersion, "0");
    const CSccpMessage& onHook = Parse(SccpBuilder(0x0007));
    EXPECT_EQ(onHook.GetAssociationRole(), AssociationRole::Call);
    EXPECT_EQ(Value(onHook, "Call Reference"), std::nullopt);

    Set(SccpParameters::kVersion, "1");
    EXPECT_EQ(onHook.GetAssociationRole(), AssociationRole::None);
    EXPECT_EQ(Value(onHook, "Call Reference"), "");
    EXPECT_THAT(Dump(onHook), testing::Not(testing::HasSubstr("Missing")));
}

TEST_F(SccpMessage, RoleAndCallReferenceDependOnWhatWasCaptured) {
    const struct {
        SccpBuilder message;
        AssociationRole role;
        std::optional<std::uint32_t> callReference;
    } cases[] = {
        {SccpCallState(SccpState::OnHook, 0), AssociationRole::None, {}},
        {SccpBuilder(0x008B, {1, 2, 0}), AssociationRole::Call, {}},
        {SccpBuilder(0x0104, {1, 2, 0}), AssociationRole::Call, 0},
        {SccpBuilder(0x0119, {1}), AssociationRole::None, {}},
        {SccpBuilder(0x0110, {0, 0, 0, 0}), AssociationRole::Registration, {}},
        {SccpBuilder(0x0110, {2, 0, 0, 0}), AssociationRole::Call, {}},
        // A call type outside its table.
        {SccpBuilder(0x008F).Fill(128).Words({1, 5, 7}), AssociationRole::None, 5},
    };
    for (const auto& each : cases) {
        const CSccpMessage& message = Parse(each.message);
        EXPECT_EQ(message.GetAssociationRole(), each.role) << message.GetName();
        EXPECT_EQ(message.GetCallReference(), each.callReference) << message.GetName();
    }
}

TEST_F(SccpMessage, ReportsMediaEndpoints) {
    constexpr std::uint32_t kAddress = SccpAddress(10, 0, 0, 1);
    const struct {
        const char* version;
        SccpBuilder message;
        const char* report;
    } cases[] = {
        {"1", SccpStartMedia(kAddress, 20000, 4, 1), "10.0.0.1:20000 0 PCMU"},
        {"1", SccpStartMedia(kAddress, 20000, 12, 1), "10.0.0.1:20000 18 G729-a"},
        {"0", SccpStartMedia(kAddress, 20000, 12, 1), "10.0.0.1:20000 18 G729"},
        {"1", SccpStartMedia(kAddress, 20000, 257, 1), "10.0.0.1:20000 96 Dyn"},
        {"1", SccpBuilder(0x0132, {1, 2, 257, kAddress, 20000}), "10.0.0.1:20000 255 UNDEFINED"},
        {"1", SccpOpenReceiveChannelAck(kAddress, 0, 1), "10.0.0.1:0 255 UNDEFINED"},
        {"1", SccpBuilder(0x0022, {0, kAddress}), ""},
        {"1", SccpBuilder(0x0031, {0, kAddress}), "10.0.0.1:0 255 UNDEFINED"},
    };
    for (const auto& each : cases) {
        Set(SccpParameters::kVersion, each.version);
        Reports reports;
        EXPECT_EQ(Parse(each.message).ReportMediaAddresses(reports), *each.report != '\0');
        EXPECT_EQ(reports.text.str(), each.report);
    }
}

}  // namespace
}  // namespace tamsor::sccp
