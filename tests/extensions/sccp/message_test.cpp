/*
 * Checks what a decoded message answers about itself: its parties, attributes, association role,
 * call reference and media address. Messages are parsed through the fixture, and a small sink
 * collects what they report as one string to compare. Some answers follow the version parameter at
 * the time of the question, others the layout fixed when the message was parsed, so the order of
 * Set and Parse matters. The last test covers newer header versions, where values behind an
 * address must not be shown under the names of the known layout.
 */
#include "engine/extension/call_sinks.h"
#include "tests/extensions/sccp/sccp_fixture.h"

namespace tamsor::sccp {
namespace {

using SccpMessage = SccpTest;

// Serves as both sinks, so one object can take the report of parties and that of media addresses.
struct Reports : CCallTextSink, CMediaAddressCollector {
    void SetText(CallText which, std::string_view value) override {
        text << static_cast<int>(which) << '=' << value << ' ';
    }
    void AddAddress(std::string_view address, std::uint16_t port, int payloadType,
                    std::string_view codec) override {
        // No separator follows, so a second address would run into the first and fail the
        // comparison.
        text << address << ':' << port << ' ' << payloadType << ' ' << codec;
    }

    std::ostringstream text;
};

TEST_F(SccpMessage, CallInfoNamesItsPartiesAndAnswersItsAttributes) {
    // The reference 4000000000 is above 2147483647, so it would come out negative if it were
    // handled as a signed 32-bit number.
    const CSccpMessage& info = Parse(SccpCallInfo("1001", "2002", 4000000000));
    Reports reports;
    EXPECT_TRUE(info.ReportParties(&reports));
    EXPECT_EQ(reports.text.str(), "0=2002 1=1001 2=4000000000 ");
    EXPECT_EQ(info.GetStatus(), CSccpFieldStatus::Ok);
    EXPECT_TRUE(info.StartsCall());
    EXPECT_FALSE(Parse(SccpCallState(SccpState::OffHook, 1)).StartsCall());

    EXPECT_EQ(Value(info, "Called Party Name"), "Bob");
    // The id is answered in decimal: 0x8F is 143.
    EXPECT_EQ(Value(info, "Message ID"), "143");
    // A field that this kind of message does not have gives no value at all, which differs from an
    // empty one.
    EXPECT_EQ(Value(info, "Device Type"), std::nullopt);
    EXPECT_TRUE(Value(info, "SCCP Message") && Value(info, "Station Call Info"));
    EXPECT_FALSE(Value(info, "Station Register"));

    std::string value;
    // The attribute belongs to another protocol object, so it refuses the message although both
    // have the same set of attributes. The temporary object lives until the end of the statement,
    // long enough for the call.
    EXPECT_FALSE(CSccpProtocol().GetAttributes().front()->Accept(info, value));
}

TEST_F(SccpMessage, LayoutKeepsItsVersionWhileAnswersFollowTheParameter) {
    Set(SccpParameters::kVersion, "0");
    // The message has no body and is parsed while the version is "0", whose layout expects no call
    // reference.
    const CSccpMessage& onHook = Parse(SccpBuilder(0x0007));
    EXPECT_EQ(onHook.GetAssociationRole(), AssociationRole::Call);
    EXPECT_EQ(Value(onHook, "Call Reference"), std::nullopt);

    Set(SccpParameters::kVersion, "1");
    EXPECT_EQ(onHook.GetAssociationRole(), AssociationRole::None);
    // Version "1" knows the field, so the answer is now empty instead of absent, and the role is
    // lost for lack of a reference. The dump below still follows the layout from parsing and
    // reports nothing as missing.
    EXPECT_EQ(Value(onHook, "Call Reference"), "");
    EXPECT_THAT(Dump(onHook), testing::Not(testing::HasSubstr("Missing")));
}

TEST_F(SccpMessage, RoleAndCallReferenceDependOnWhatWasCaptured) {
    const struct {
        SccpBuilder message;
        AssociationRole role;
        // An empty optional and 0 are different results: 0x0104 reports a reference of 0, while
        // the call state with 0 reports none. For 0x0110 the first word decides the role: 0 gives
        // Registration, 2 gives Call.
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
        // An empty report stands for a message that names no endpoint, like the 0x0022 that stops
        // before its port. A message without a payload type reports 255 UNDEFINED, and one without
        // a port reports 0. Capability 257 becomes 96 Dyn in a Start Media message, yet stays
        // undefined in 0x0132.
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
        // Must come before Parse, because the layout is fixed there. The version also changes the
        // codec name: capability 12 is G729-a under "1" and G729 under "0".
        Set(SccpParameters::kVersion, each.version);
        Reports reports;
        EXPECT_EQ(Parse(each.message).ReportMediaAddresses(reports), *each.report != '\0');
        EXPECT_EQ(reports.text.str(), each.report);
    }
}

// Laid out as newer phones send them (tshark reads these bytes with the address family before a 16-byte
// address): the catalogue's offsets would read the family as the address and the address as the port.
// Only where a message has exactly the size of the newer layout does a value behind it count, and then
// only the call reference that an Open Receive Channel Ack keeps last.
TEST_F(SccpMessage, NewerHeaderVersionShowsNoAddressAsFact) {
    constexpr std::uint32_t kAddress = SccpAddress(10, 0, 0, 1);
    constexpr std::uint32_t kIpv4 = 0;
    // The status is at 0x0C, the family at 0x10, the 16-byte address at 0x14, the port at 0x24 and
    // the reference at 0x2C. The undecoded part thus runs from 0x10 to 0x2C, which is 0x1C bytes.
    SccpBuilder receiveAck(0x0022, {0, kIpv4, kAddress, 0, 0, 0, 20000, 77, 5});
    // One word more than the newer layout has, so the size no longer vouches for the reference.
    // Everything from 0x10 on, 0x24 bytes, stays undecoded.
    SccpBuilder longerAck(0x0022, {0, kIpv4, kAddress, 0, 0, 0, 20000, 77, 5, 9});
    SccpBuilder startMedia(0x008A, {66, 77, kIpv4, kAddress, 0, 0, 0, 20000, 20, 4});
    // The body becomes 40 + 60 = 100 bytes and the message 112, or 0x70. Decoding stops ahead of
    // the family at 0x14, which leaves 0x5C bytes.
    startMedia.Fill(60);
    // Its number is a byte wider than the catalogue's, so line 1 and call 7 stand a byte later.
    SccpBuilder dialed(0x011D);
    // The number fills 25 bytes from 0x0C, so the undecoded rest starts at 0x25 with 8 + 3 = 11
    // bytes, or 0x0B.
    dialed.Text("8001", 25).Words({1, 7}).Fill(3);
    const struct {
        SccpBuilder message;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
        std::optional<std::uint32_t> callReference;
    } cases[] = {
        {receiveAck.HeaderVersion(17),
         {"Open Receive Channel Ack : Not Fully Decoded, Header Version 17\n",
          "Open Receive Channel Status = orcOk\n",
          "<0010,001C,0002> | Not Decoded : Layout Of Header Version 17\n",
          "<002C,0004,0002> | 05h [0005d] Call Reference = 5\n"},
         {"IP Address =", "Port Number =", "Pass Thru Party ID =", "\xF5"},
         5},
        {longerAck.HeaderVersion(17),
         {"Open Receive Channel Status = orcOk\n",
          "<0010,0024,0002> | Not Decoded : Layout Of Header Version 17\n"},
         {"IP Address =", "Port Number =", "Call Reference ="},
         std::nullopt},
        {startMedia.HeaderVersion(20),
         {"Start Media Transmission : Not Fully Decoded, Header Version 20\n", "Conference Id = 66\n",
          "Pass Thru Party ID = 77\n", "<0014,005C,0002> | Not Decoded : Layout Of Header Version 20\n"},
         {"Remote IP Address =", "Remote Port Number =", "Milli Second Packet Size ="},
         std::nullopt},
        {dialed.HeaderVersion(20),
         {"Dialed Number : Not Fully Decoded, Header Version 20\n", "Dialed Number = 8001\n",
          "<0025,000B,0002> | Not Decoded : Layout Of Header Version 20\n"},
         {"Line Instance =", "Call Reference ="},
         std::nullopt},
    };
    for (const auto& each : cases) {
        const CSccpMessage& message = Parse(each.message);
        const std::string text = Dump(message);
        SCOPED_TRACE(text);
        // The status is one of its own: the message is not fully described but is not malformed
        // either, so no line may carry the 0xF5 mark.
        EXPECT_EQ(message.GetStatus(), CSccpFieldStatus::NotDescribed);
        EXPECT_FALSE(message.IsMalformed());
        for (const std::string& line : each.shown) {
            EXPECT_THAT(text, testing::HasSubstr(line));
        }
        for (const std::string& line : each.notShown) {
            EXPECT_THAT(text, testing::Not(testing::HasSubstr(line)));
        }
        EXPECT_EQ(message.GetCallReference(), each.callReference);
        // A reference that is absent and one that is empty both count as not shown.
        EXPECT_EQ(Value(message, "Call Reference").value_or(""),
                  each.callReference ? std::to_string(*each.callReference) : "");
        Reports reports;
        EXPECT_FALSE(message.ReportMediaAddresses(reports));
        EXPECT_EQ(message.GetMediaAddress(), "");
        EXPECT_EQ(message.GetMediaPort(), std::nullopt);
        EXPECT_EQ(Value(message, "Station Media Local IP").value_or(""), "");
        EXPECT_EQ(Value(message, "Station Media Remote IP").value_or(""), "");

        // A message rebuilt from the cache is marked again.
        std::ostringstream key;
        // The key and the message's bytes are what a message is rebuilt from. The mark must
        // therefore follow from these again, or a reloaded message would show its fields as facts.
        protocol_.GetMessageKey(key, message);
        std::istringstream keyIn(key.str());
        CDecodeNode* rebuilt = protocol_.LoadMessage(keyIn, message.GetData());
        EXPECT_EQ(protocol_.AsMessage(rebuilt)->GetStatus(), CSccpFieldStatus::NotDescribed);
        // The rebuilt node does not belong to the fixture, so it goes back to the protocol here.
        protocol_.DeleteMessage(rebuilt);
    }

    // What stands before any address is where the catalogue puts it.
    const CSccpMessage& state = Parse(SccpCallState(SccpState::OffHook, 7).HeaderVersion(20));
    EXPECT_EQ(state.GetStatus(), CSccpFieldStatus::NotDescribed);
    EXPECT_EQ(state.GetCallReference(), 7u);
    EXPECT_THAT(Dump(state), testing::HasSubstr("Call State : Not Fully Decoded, Header Version 20\n"));
}

}  // namespace
}  // namespace tamsor::sccp
