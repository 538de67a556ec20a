/*
 * Builds small captures in memory and checks which entries are gathered around a chosen one, and
 * in what order. Each entry sits on a stand-alone host layer that supplies time, addresses and
 * ports, and the protocol reads these through the attributes registered in the fixture's
 * constructor. Associate hands the whole capture and a start to the protocol, then translates the
 * returned nodes into places. It also keeps the candidates left over and the call starts, which
 * the tests read only after that call.
 */
#include <map>

#include "extensions/sccp/association/call_leg.h"
#include "tests/extensions/sccp/sccp_fixture.h"

namespace tamsor::sccp {
namespace {

using testing::ElementsAre;

// The name is empty and the protocol null, so a field is told apart by its address alone, which
// serves as the key in HostLayer.
struct HostField : CFieldAttribute {
    std::string_view GetName() const override { return {}; }
    CExtensionProtocol* GetProtocol() const override { return nullptr; }
};

struct HostLayer : CLayerNode {
    CExtensionProtocol* GetProtocol() const override { return nullptr; }
    bool HasCallInfo() const override { return false; }
    std::int64_t GetCaptureMicroseconds() const override { return milliseconds * 1000; }
    bool GetAttributeValue(const CFieldAttribute& field, std::string& value) const override {
        const auto found = values.find(&field);
        // An absent field empties the output instead of leaving an earlier value in it, and the
        // result is then false.
        value = found == values.end() ? "" : found->second;
        return !value.empty();
    }

    std::int64_t milliseconds = 0;
    std::map<const CFieldAttribute*, std::string> values;
};

constexpr char kPhoneA[] = "10.0.0.1";
constexpr char kPhoneB[] = "10.0.0.2";
// Messages carry the address as a number while host layers give it as text, so phone A is needed
// in both forms.
constexpr std::uint32_t kAddressA = SccpAddress(10, 0, 0, 1);

// Entries are known by their place in the capture, counted from 0.
class SccpAssociation : public SccpTest {
protected:
    SccpAssociation() {
        // The fields have no names, so the position in this list is what gives each its meaning:
        // source and destination address, then the TCP ports, then the UDP ports.
        protocol_.SetHostAttributes(
            {&source_, &destination_, &tcpSource_, &tcpDestination_, &udpSource_, &udpDestination_});
    }

    void ToPhone(const std::string& phone, const SccpBuilder& message) {
        Add(message, {{&source_, "10.9.9.9"},
                      {&tcpSource_, "2000"},
                      {&destination_, phone},
                      {&tcpDestination_, "50000"}});
    }
    void FromPhone(const std::string& phone, const SccpBuilder& message) {
        Add(message, {{&source_, phone},
                      {&tcpSource_, "50000"},
                      {&destination_, "10.9.9.9"},
                      {&tcpDestination_, "2000"}});
    }
    void Udp(const std::string& address, const std::string& port, const std::string& fromPort = "30000") {
        // For UDP the capture holds the layer itself; for a station message it holds the parsed
        // message beneath the layer.
        capture_.push_back(&AddLayer({{&source_, kPhoneB},
                                      {&udpSource_, fromPort},
                                      {&destination_, address},
                                      {&udpDestination_, port}}));
    }

    std::vector<int> Associate(int start) {
        // The start must be an iterator into this very list, and the call removes entries from it.
        // Building the list anew makes repeated calls in one test independent.
        DecodeNodeList candidates(capture_.begin(), capture_.end());
        DecodeNodeList messages;
        DecodeNodeList callStarts;
        protocol_.AssociateMessages(std::next(candidates.begin(), start), candidates, messages, callStarts);
        remaining_ = Places(candidates);
        callStarts_ = Places(callStarts);
        return Places(messages);
    }

    std::int64_t now_ = 0;
    std::vector<int> remaining_;
    std::vector<int> callStarts_;

private:
    HostLayer& AddLayer(std::map<const CFieldAttribute*, std::string> values) {
        HostLayer& layer = layers_.emplace_back();
        // Entries are 10 ms apart, the first at 10 ms. A test widens a gap by raising now_ before
        // it adds the next entry.
        layer.milliseconds = now_ += 10;
        layer.values = std::move(values);
        return layer;
    }
    void Add(const SccpBuilder& message, std::map<const CFieldAttribute*, std::string> values) {
        capture_.push_back(&Parse(message));
        // The layer receives the nodes that parsed_ holds, and parsed_ is left empty so that the
        // next message does not hand them over again.
        AddLayer(std::move(values)).AttachChildren(std::exchange(parsed_, {}));
    }
    std::vector<int> Places(const DecodeNodeList& nodes) const {
        std::vector<int> places;
        for (const CDecodeNode* node : nodes) {
            // A node that is not in the capture yields the capture's size, a place that no entry
            // has, so a stray node fails the comparison.
            places.push_back(
                static_cast<int>(std::find(capture_.begin(), capture_.end(), node) - capture_.begin()));
        }
        return places;
    }

    HostField source_, destination_, tcpSource_, tcpDestination_, udpSource_, udpDestination_;
    // A deque keeps its elements in place when it grows at the end, which the pointers in capture_
    // rely on.
    std::deque<HostLayer> layers_;
    std::vector<const CDecodeNode*> capture_;
};

TEST_F(SccpAssociation, ShortExchangesPairARequestWithItsAnswer) {
    FromPhone(kPhoneA, SccpBuilder(0x0000));
    ToPhone(kPhoneB, SccpBuilder(0x0100));
    ToPhone(kPhoneA, SccpBuilder(0x0200));
    ToPhone(kPhoneA, SccpBuilder(0x0100));
    Udp(kPhoneA, "20000");
    // Place 1 has the answer's id too but goes to the other phone, so the request skips it and
    // takes place 3. The chosen entry comes first, whichever side it is.
    EXPECT_THAT(Associate(0), ElementsAre(0, 3));
    EXPECT_THAT(Associate(3), ElementsAre(3, 0));
    EXPECT_THAT(Associate(2), ElementsAre(2));
    EXPECT_THAT(Associate(4), ElementsAre());
}

TEST_F(SccpAssociation, RegistrationEndsAtTheFirstMessageOfAnotherRole) {
    FromPhone(kPhoneA, SccpBuilder(0x0020));
    FromPhone(kPhoneA, SccpBuilder(0x0001));
    ToPhone(kPhoneB, SccpBuilder(0x009A));
    ToPhone(kPhoneA, SccpBuilder(0x0081));
    ToPhone(kPhoneA, SccpBuilder(0x009A));
    ToPhone(kPhoneA, SccpBuilder(0x0094));
    // Place 2 has the same id as place 4 but belongs to phone B and ends nothing. Place 4 does end
    // the registration, so place 5 is not reached.
    EXPECT_THAT(Associate(1), ElementsAre(1, 0, 3));
}

TEST_F(SccpAssociation, CallTakesItsMessagesAndThenItsMedia) {
    ToPhone(kPhoneA, SccpCallState(SccpState::OffHook, 7));
    ToPhone(kPhoneA, SccpCallInfo("1001", "2002", 7));
    FromPhone(kPhoneA, SccpOpenReceiveChannelAck(kAddressA, 20000, 7));
    Udp(kPhoneA, "20000", "30000");
    // One port above the announced 20000: it counts as media by default, and no longer once exact
    // association is set.
    Udp(kPhoneA, "20001", "40000");
    Udp(kPhoneA, "20002");
    // The same digits, split elsewhere.
    Udp("10.0.0.12", "0000");
    ToPhone(kPhoneA, SccpStartMedia(SccpAddress(10, 0, 0, 2), 30000, 4, 7));
    ToPhone(kPhoneA, SccpCallState(SccpState::OnHook, 7));
    Udp(kPhoneA, "20000");

    // Messages come first, then media. Place 5 is two ports too high, and place 9 comes after the
    // call has ended. Place 6 would match if address and port were joined without a separator, as
    // both give 10.0.0.120000.
    EXPECT_THAT(Associate(1), ElementsAre(0, 1, 2, 7, 8, 3, 4));
    EXPECT_THAT(callStarts_, ElementsAre(1));
    // Only places 1, 2 and 7 are used up. The call states and the media stay available although
    // the call has listed them.
    EXPECT_THAT(remaining_, ElementsAre(0, 3, 4, 5, 6, 8, 9));

    Set(SccpParameters::kExactRtpAssociation, "1");
    EXPECT_THAT(Associate(1), ElementsAre(0, 1, 2, 7, 8, 3));

    // Without host attributes nothing tells which phone an entry belongs to, so the start stands
    // alone.
    protocol_.SetHostAttributes({});
    EXPECT_THAT(Associate(1), ElementsAre(1));
}

TEST_F(SccpAssociation, MessageBetweenTwoCallsGoesToTheOneThatItServes) {
    ToPhone(kPhoneA, SccpCallState(SccpState::OffHook, 7));
    ToPhone(kPhoneA, SccpCallState(SccpState::OnHook, 7));
    now_ += 60'000;
    ToPhone(kPhoneA, SccpBuilder(0x0088, {2}));  // Speaker off.
    now_ += 60'000;
    ToPhone(kPhoneA, SccpBuilder(0x0088, {1}));  // Speaker on.
    now_ += 60'000;
    ToPhone(kPhoneA, SccpCallState(SccpState::OffHook, 8));
    ToPhone(kPhoneA, SccpCallState(SccpState::OnHook, 8));
    ToPhone(kPhoneA, SccpBuilder(0x009A));
    FromPhone(kPhoneA, SccpBuilder(0x002B, {1}));
    ToPhone(kPhoneA, SccpBuilder(0x009A));

    // Place 2 lies 60,010 ms after the first call's end and 120,020 ms before the second call's
    // start; for place 3 it is the reverse.
    EXPECT_THAT(Associate(2), ElementsAre(1, 0, 2));
    EXPECT_THAT(Associate(3), ElementsAre(4, 5, 3, 6));
    // Started from the call itself, place 3 is not found, though starting from place 3 finds the
    // call. Place 7 ends the search, so place 8 is left out in both.
    EXPECT_THAT(Associate(4), ElementsAre(4, 5, 6));
}

TEST_F(SccpAssociation, ModeDecidesWhichPartiesLinkAnotherLeg) {
    ToPhone(kPhoneA, SccpCallState(SccpState::OffHook, 7));
    ToPhone(kPhoneA, SccpCallInfo("1001", "2002", 7));
    ToPhone(kPhoneB, SccpCallState(SccpState::RingIn, 8));
    ToPhone(kPhoneB, SccpCallInfo("1001", "2002", 8));
    ToPhone(kPhoneA, SccpCallState(SccpState::OnHook, 7));
    ToPhone(kPhoneB, SccpCallState(SccpState::OnHook, 8));
    ToPhone("10.0.0.3", SccpCallInfo("2002", "3003", 9));
    now_ += 10'000;
    ToPhone("10.0.0.4", SccpCallInfo("1001", "2002", 10));

    // One shared party is enough here: place 6 joins through 2002. Place 7 names both parties but
    // comes 10 seconds later and stays out.
    EXPECT_THAT(Associate(1), testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5, 6));
    EXPECT_THAT(callStarts_, ElementsAre(1, 3));
    Set(SccpParameters::kAssociationMode, "1");
    // Mode 1 wants both parties to agree, which drops place 6; mode 2 keeps to the chosen leg.
    EXPECT_THAT(Associate(1), ElementsAre(0, 1, 4, 2, 3, 5));
    Set(SccpParameters::kAssociationMode, "2");
    EXPECT_THAT(Associate(1), ElementsAre(0, 1, 4));
    EXPECT_EQ(HashString("abc"), 822160044U);
}

TEST_F(SccpAssociation, LegMayStartAtAReportThatAnEarlierLegHasTaken) {
    ToPhone(kPhoneA, SccpCallState(SccpState::OffHook, 7));
    ToPhone(kPhoneA, SccpCallInfo("1001", "2002", 7));
    ToPhone(kPhoneA, SccpCallInfo("1001", "2002", 0));
    ToPhone(kPhoneA, SccpCallState(SccpState::OnHook, 7));
    // Place 2 has the same parties but call reference 0. A superset is asked for, so entries
    // listed again by a second leg do not fail the test.
    EXPECT_THAT(Associate(1), testing::IsSupersetOf({0, 1, 2, 3}));
    EXPECT_THAT(remaining_, ElementsAre(0, 3));
}

}  // namespace
}  // namespace tamsor::sccp
