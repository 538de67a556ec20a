/*
 * Checks two things that a layer offers to the code around it: the summary returned by GetName
 * after SetSummaryText, and the protocol fields returned by Visit. The summary tests build bare
 * layers by hand and feed them texts, among them arrays with no terminating zero. The protocol
 * tests first pin down the attribute list of the CBuiltInProtocol singleton, then decode a UDP
 * frame through a local CDecodeEngine and ask the resulting layer for those attributes.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#include "engine/extension/protocol_attribute.h"
#include "engine/layers/built_in_protocol.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/network/ip_layer.h"
#include "tests/support/engine/fake_extension.h"
#include "tests/support/packets/rtp_packets.h"

namespace tamsor {
namespace {

TEST(LayerSummary, StartsAtTheClassMarkerAndKeeps127Characters) {
    const std::string long200(200, 'a');
    // 200 characters with the marker past the 127 that are kept. The expected 50 characters, from
    // index 150 on, come out only if the search covers the whole text before the length is cut.
    const std::string markerAt150 = std::string(150, 'x') + "IP" + std::string(48, 'y');
    struct Case {
        // Selects a CIpLayer, which drops what stands before the first "IP". A plain CLayer keeps
        // its text from the first character, so "SIP->100 Trying" does not lose its S.
        bool ipLayer;
        std::string text;
        std::string expected;
    } cases[] = {
        {false, long200, long200.substr(0, 127)},
        {true, long200, long200.substr(0, 127)},
        {true, markerAt150, markerAt150.substr(150)},
        {true, "ETH SHIPPING IP 10.0.0.1", "IPPING IP 10.0.0.1"},
        {false, "ETH IP UDP", "ETH IP UDP"},
        // Short summaries are kept inside the layer, longer ones apart: both sides of the edge.
        {false, "SIP->100 Trying", "SIP->100 Trying"},
        {false, "SIP->180 Ringing", "SIP->180 Ringing"},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        // Both branches must have one type, so the CIpLayer handle is converted to a CLayer handle
        // here. The call below then goes through the base interface in both cases.
        const Handle<CLayer> layer =
            c.ipLayer ? Handle<CLayer>(MakeHandle<CIpLayer>()) : MakeHandle<CLayer>();
        layer->SetSummaryText(c.text);
        EXPECT_EQ(layer->GetName(), c.expected) << c.text;
        // The second text replaces the first on the same layer, so nothing of a long summary may
        // remain behind a short one, and a short one may follow either way of keeping the text.
        layer->SetSummaryText("RTP->PCMU");
        EXPECT_EQ(layer->GetName(), "RTP->PCMU");
    }
}

// The marker at every place of summaries of every length past two chunks of the search, behind first
// letters that lead nowhere; the bytes are exactly as many as the summary, so a read beyond them is
// caught by a checker.
TEST(LayerSummary, StartsAtTheFirstPlaceOfTheMarkerWhereverThatStands) {
    const Handle<CLayer> layer = MakeHandle<CIpLayer>();
    // Size 0 is included: the array is then empty and the layer has to accept a view of no
    // characters.
    for (std::size_t size = 0; size <= 40; ++size) {
        const auto bytes = std::make_unique<char[]>(size);
        for (std::size_t index = 0; index < size; ++index) {
            // Gives "IxIxI" for size 5: many places where a search for the first letter stops,
            // none where the second letter follows.
            bytes[index] = index % 2 == 0 ? 'I' : 'x';
        }
        const std::string_view text(bytes.get(), size);
        layer->SetSummaryText(text);
        EXPECT_EQ(layer->GetName(), text.substr(0, 127)) << "no marker in " << size;
        // Written as a sum because size is unsigned: size - 2 would wrap to a huge number for the
        // sizes 0 and 1, which have no room for the marker.
        for (std::size_t place = 0; place + 2 <= size; ++place) {
            const auto marked = std::make_unique<char[]>(size);
            std::copy_n(bytes.get(), size, marked.get());
            marked[place] = 'I';
            marked[place + 1] = 'P';
            const std::string_view markedText(marked.get(), size);
            layer->SetSummaryText(markedText);
            EXPECT_EQ(layer->GetName(), markedText.substr(place))
                << "size " << size << ", marker at " << place;
        }
    }
}

TEST(BuiltInProtocol, OffersTheAddressesAndPortsOfTheLayersAndNothingElse) {
    CBuiltInProtocol& protocol = CBuiltInProtocol::Instance();
    EXPECT_EQ(protocol.GetName(), "Application");
    EXPECT_TRUE(protocol.GetParameters().empty());
    // The list starts with an entry so that the check shows both that no port is added and that
    // the caller's entries are not cleared.
    std::vector<std::string> ports = {"kept"};
    protocol.GetDefaultPorts(ports);
    EXPECT_THAT(ports, testing::ElementsAre("kept"));

    std::vector<std::string> names;
    // Starts out non-empty so that the check after the loop can tell a description that was set to
    // empty from one that was never written.
    std::string description = "untouched";
    for (const CProtocolAttribute* attribute : protocol.GetAttributes()) {
        names.emplace_back(attribute->GetName());
        EXPECT_EQ(CAttributeKindVisitor::GetKind(*attribute, &description), AttributeKind::Field);
        // The description pointer may be left out, and the kind must be the same without it.
        EXPECT_EQ(CAttributeKindVisitor::GetKind(*attribute), AttributeKind::Field);
    }
    EXPECT_THAT(names,
                testing::ElementsAre("Source IP address", "Destination IP address", "UDP Source Port",
                                     "UDP Destination Port", "TCP Source Port", "TCP Destination Port"));
    EXPECT_EQ(description, "");

    // The same attributes by name instead of by position in the list. Two of them are compared,
    // one of each transport and direction.
    const ApplicationParameters given = CBuiltInProtocol::GetApplicationParameters();
    EXPECT_EQ(given.tcpSourcePort->GetName(), "TCP Source Port");
    EXPECT_EQ(given.udpDestinationPort->GetName(), "UDP Destination Port");
}

TEST(BuiltInProtocol, ALayerAnswersTheFieldsOfItsOwnTransportOnly) {
    CDecodeEngine engine;
    // Tells this engine to read UDP port 6000 as RTP. The frame below goes to that port from 6002,
    // so the two port fields have different values and a swap would show.
    engine.SetPortProtocol(6000, PortProtocolId::Rtp, TransportCode::Udp);
    const test::Host from("10.0.0.2", 6002);
    const test::Host to("10.0.0.1", 6000);
    const std::vector<Handle<CLayer>> layers =
        engine.DecodeFrame(std::make_unique<CEthFrame>(test::UdpFrame(from, to, test::RtpPacket())));
    ASSERT_EQ(layers.size(), 1u);
    const CLayer& rtp = *layers[0];

    const ApplicationParameters fields = CBuiltInProtocol::GetApplicationParameters();
    // A null text means that the layer must refuse the field: the frame is UDP, so Visit returns
    // false for both TCP ports.
    const std::pair<const CFieldAttribute*, const char*> cases[] = {
        {fields.udpDestinationPort, "6000"},
        {fields.udpSourcePort, "6002"},
        {fields.tcpSourcePort, nullptr},
        {fields.tcpDestinationPort, nullptr},
    };
    for (const auto& [field, expected] : cases) {
        std::string value;
        EXPECT_EQ(rtp.Visit(*field, value), expected != nullptr) << field->GetName();
        if (expected) {
            EXPECT_EQ(value, expected);
        }
    }
    std::string address;
    EXPECT_TRUE(rtp.Visit(*fields.sourceAddress, address));
    EXPECT_THAT(address, testing::HasSubstr("10.0.0.2"));

    test::FakeExtension extension;
    std::string value = "untouched";
    // An attribute that belongs to another extension is refused as well, even though it is a valid
    // attribute of its own protocol.
    EXPECT_FALSE(rtp.Visit(*extension.protocol.GetAttributes()[0], value));
}

}  // namespace
}  // namespace tamsor
