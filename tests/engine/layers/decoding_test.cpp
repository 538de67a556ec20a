// Captured frames through the decode engine into layers, as the frame processor decodes them.
#include <gmock/gmock.h>

#include <optional>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/decoding/layer_builder.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/media/rtp_layer.h"
#include "engine/layers/sip/sip_layer.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;
using test::Host;
using test::Packet;
using testing::ElementsAre;
using testing::HasSubstr;

// Both ends use port 5060, so a test that expects "5060" cannot tell source from destination by
// the port; the addresses do that.
const Host kClient("10.0.0.1", 5060);
const Host kServer("10.0.0.2", 5060);
// Set on every frame that Decode hands to the engine, so that a layer whose frame lost it on the
// way would show a different number.
constexpr std::uint32_t kSourceId = 7;

// Google Test builds a new fixture for each test, so every test starts with an engine that has
// seen no signalling, and no port learnt in one test can change what another decodes.
class DecodingTest : public testing::Test {
protected:
    // With isEthernet false the bytes must begin at the IP header. The time is fixed, so a test
    // can check that each layer's frame carries exactly 100 and 5.
    std::vector<Handle<CLayer>> Decode(const Packet& bytes, bool isEthernet = true) {
        std::unique_ptr<CFrame> frame = isEthernet ? std::make_unique<CEthFrame>(bytes, FrameTime{100, 5})
                                                   : std::make_unique<CFrame>(bytes, FrameTime{100, 5});
        // This has to come before the move below, which gives the frame away to the engine.
        frame->SetSourceId(kSourceId);
        return engine_.DecodeFrame(std::move(frame));
    }
    // For frames that must give exactly one layer. The count is an EXPECT because ASSERT macros
    // return without a value and cannot stand in a function that returns one, so the bytes must
    // yield at least one layer for front() to have something to return.
    Handle<CLayer> DecodeOne(const Packet& bytes) {
        std::vector<Handle<CLayer>> layers = Decode(bytes);
        EXPECT_EQ(layers.size(), 1u);
        return layers.front();
    }

    // Takes a layer through its file record and back. The writer is closed before the reader opens
    // the same path, so the whole record is on file by then. Reading goes in two steps that must
    // keep their order: CreateFromFile makes the layer object from the start of the record, and
    // Read fills it from where that left the file. The folder is declared first, so it is
    // destroyed after both files.
    static Handle<CLayer> ReadBack(const CLayer& layer) {
        test::TempFolder folder;
        CSerialFile out;
        EXPECT_TRUE(out.Open(folder / "record", CSerialFile::Mode::Create));
        layer.Write(out);
        EXPECT_TRUE(out.Close());
        CSerialFile in;
        EXPECT_TRUE(in.Open(folder / "record", CSerialFile::Mode::Read));
        Handle<CLayer> copy = CLayer::CreateFromFile(in);
        EXPECT_TRUE(copy);
        copy->Read(in);
        return copy;
    }

    // One engine serves all the Decode calls of a test. The fax tests depend on this: ports
    // announced in one message decide how later packets are decoded.
    CDecodeEngine engine_;
};

// The cast is to a reference, so a layer of another class throws std::bad_cast and fails the test.
// An empty text therefore means a CEthLayer without a source address, not a layer of the wrong
// kind.
std::string SourceMac(const CLayer& layer) {
    return dynamic_cast<const CEthLayer&>(layer).GetSourceMac();
}

// The layer must hold SIP information, as the pointer is followed even after the expectation has
// failed. Callers keep the layer's handle while they use the reference.
const CSipInfo& Sip(const CLayer& layer) {
    const CSipInfo* info = GetLayerInfo<CSipInfo>(layer);
    EXPECT_TRUE(info);
    return *info;
}

// The number goes into the Call-ID, which lets a test tell which message a layer came from:
// Message(2) has the Call-ID "call-2".
std::string Message(int number) {
    test::SipDialog dialog;
    dialog.callId = "call-" + std::to_string(number);
    return dialog.Request("OPTIONS");
}

TEST_F(DecodingTest, EveryMessageOfASegmentBecomesALayerThatRepeatsTheFlow) {
    test::TcpConnection connection(kClient, kServer);
    // The three messages follow each other in a single TCP payload with nothing between them, so
    // the engine has to find where each one ends.
    const std::vector<Handle<CLayer>> layers =
        Decode(connection.FromClient(Message(1) + Message(2) + Message(3)));
    ASSERT_EQ(layers.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const CLayer& layer = *layers[index];
        // A default-built CSipTcpLayer supplies the expected word, so the follow-ups must be of
        // the same type as the first layer, SIP over TCP.
        EXPECT_EQ(layer.GetTypeWord(), CSipTcpLayer().GetTypeWord());
        // GetCallId reads the text out of the bytes it is given, so each layer is asked with its
        // own data. Index 0 must answer "call-1" and index 2 "call-3", which also pins the order
        // of the layers.
        EXPECT_EQ(Sip(layer).GetCallId(layer.GetData()), "call-" + std::to_string(index + 1));
        EXPECT_EQ(layer.GetSourceAddress(), "10.0.0.1");
        EXPECT_EQ(layer.GetDestinationPort(), "5060");
        EXPECT_EQ(layer.GetFrame().GetSourceId(), kSourceId);
        EXPECT_EQ(layer.GetFrame().GetTime(), (FrameTime{100, 5}));
        EXPECT_THAT(layer.DecodeDetails(), HasSubstr("Call-ID: call-" + std::to_string(index + 1)));
    }
    // Only the first layer keeps the captured Ethernet frame. A later one has a frame made of its
    // message alone, whose link type is named after the protocol.
    EXPECT_EQ(layers[1]->GetFrame().GetKind(), FrameKind::Payload);
    EXPECT_EQ(layers[1]->GetFrame().GetLinkTypeName(), "SIP");
    // Names are cut at the layer's own marker.
    EXPECT_EQ(layers[1]->GetName(), "SIP->OPTIONS");
    // A follow-up has no Ethernet header of its own.
    EXPECT_EQ(SourceMac(*layers[1]), "");
    EXPECT_EQ(SourceMac(*layers[0]), "02-00-0a-00-00-01");
}

TEST_F(DecodingTest, MacTextsNeedAnEthernetHeader) {
    // Six bytes could fill a destination address, but an Ethernet header takes fourteen, so the
    // text stays empty instead of being read from a header cut short.
    EXPECT_EQ(dynamic_cast<const CEthLayer&>(*DecodeOne(test::FromHex("0200 0000 0002"))).GetDestinationMac(),
              "");
    // This packet starts at the IP header and is decoded with isEthernet false. Its addresses must
    // still be found, while its first bytes must not be taken for MAC addresses.
    const Packet ip =
        test::IpPacket(kClient.address, kServer.address, test::kIpProtocolUdp,
                       test::UdpDatagram(kClient.WithPort(9), kServer.WithPort(9), AsBytes("x")));
    const std::vector<Handle<CLayer>> raw = Decode(ip, false);
    EXPECT_EQ(raw.front()->GetSourceAddress(), "10.0.0.1");
    EXPECT_EQ(SourceMac(*raw.front()), "");
}

TEST_F(DecodingTest, Ipv6AddressesAreShownCompressedAndMatchedExpanded) {
    const Handle<CLayer> layer =
        DecodeOne(test::UdpFrame({"2001:db8::1", 9}, {"1:0:0:2:0:0:0:3", 9}, std::string_view("x")));
    // For display the longest run of zero groups becomes "::" and the letters are capitals. The
    // destination has two such runs, of two and three groups; the longer is shortened, which gives
    // 1:0:0:2::3.
    EXPECT_EQ(layer->GetSourceAddress(), "2001:DB8::1");
    EXPECT_EQ(layer->GetDestinationAddress(), "1:0:0:2::3");
    // A filter compares with the form that writes out all eight groups. The text shown to the user
    // does not match, as the next line checks, so a criterion has to be expanded before it gets
    // here.
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IpSourceAddress, "2001:DB8:0:0:0:0:0:1")));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::IpSourceAddress, "2001:DB8::1")));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IpDestinationAddress, "1:0:0:2:0:0:0:3")));
    EXPECT_EQ(ReadBack(*layer)->GetDestinationAddress(), "1:0:0:2::3");
}

TEST_F(DecodingTest, ZeroAddressesAreIpv4AddressesToo) {
    const Handle<CLayer> layer =
        DecodeOne(test::UdpFrame({"0.0.0.0", 68}, {"0.0.0.0", 67}, std::string_view("\x01\x01\x06\x00", 4)));
    EXPECT_EQ(layer->GetSourceAddress(), "0.0.0.0");
    EXPECT_EQ(layer->GetDestinationAddress(), "0.0.0.0");
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IpSourceAddress, "0.0.0.0")));
}

// RFC 3550 5.1: the fixed header is twelve bytes, and the payload is what follows it.
TEST_F(DecodingTest, AnRtpLayerKeepsItsHeaderAndWhereItsPacketAndPayloadStand) {
    const test::Packet payload(160, 0xD5);
    const test::Packet frame = test::UdpFrame(
        {"10.0.0.1", 16384}, {"10.0.0.2", 20000},
        test::RtpPacket({.payloadType = 8, .sequenceNumber = 1234, .timestamp = 160000, .ssrc = 0xCAFEBABE},
                        payload));
    const Handle<CLayer> layer = DecodeOne(frame);
    const CRtpLayer* rtp = AsRtpLayer(*layer);
    ASSERT_TRUE(rtp);
    EXPECT_EQ(rtp->GetPayloadType(), 8);
    EXPECT_EQ(rtp->GetSequenceNumber(), 1234);
    EXPECT_EQ(rtp->GetTimestamp(), 160000u);
    EXPECT_EQ(rtp->GetSsrc(), 0xCAFEBABEu);
    EXPECT_FALSE(rtp->HasTelephoneEvent());
    // Ethernet takes 14 bytes, IPv4 without options 20 and UDP 8, so the RTP packet starts at byte
    // 42 and its payload at byte 54.
    constexpr std::size_t kHeaders = 14 + 20 + 8;
    const Bytes data = layer->GetData();
    // Pointers are compared, not contents: the packet and the payload must be views into the
    // layer's own data. An equal copy elsewhere would fail.
    EXPECT_EQ(rtp->GetPacket().data(), data.data() + kHeaders);
    EXPECT_EQ(rtp->GetPacket().size(), 12 + payload.size());
    EXPECT_EQ(rtp->GetPayload().data(), data.data() + kHeaders + 12);
    EXPECT_EQ(rtp->GetPayload().size(), payload.size());
}

TEST_F(DecodingTest, ATelephoneEventMatchesItsDigitAndIsNoCallMessage) {
    const Handle<CLayer> layer =
        DecodeOne(test::UdpFrame({"10.0.0.1", 16384}, {"10.0.0.2", 20000},
                                 test::RtpPacket({.payloadType = 101}, test::TelephoneEventPayload(11))));
    const CRtpLayer* rtp = AsRtpLayer(*layer);
    ASSERT_TRUE(rtp);
    EXPECT_EQ(rtp->GetTelephoneEvent(), 11);
    // Event 11 is the # key in the telephone-event numbering, after the digits 0 to 9 and the star
    // at 10. The filter takes the key as text, so "11" must not match.
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::Rfc2833Event, "#")));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::Rfc2833Event, "11")));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::Rfc2833Packets)));
    EXPECT_THAT(std::string(layer->GetName()), testing::EndsWith("DTMF #"));
    CTrafficStatistics statistics;
    layer->UpdateStatistics(statistics);
    // One packet raises several counters: its own kind, RTP as a whole and the transport below it.
    EXPECT_EQ(statistics.Get(TrafficCounter::Rfc2833Packets), 1u);
    EXPECT_EQ(statistics.Get(TrafficCounter::RtpPackets), 1u);
    EXPECT_EQ(statistics.Get(TrafficCounter::UdpPackets), 1u);
    // The mode decides: a query gets no message from an RTP packet, but a flow does. HasCallInfo
    // follows the query answer and is therefore false.
    EXPECT_FALSE(layer->CreateCallMessage(CallMessageMode::Query));
    EXPECT_TRUE(layer->CreateCallMessage(CallMessageMode::Flow));
    EXPECT_FALSE(layer->HasCallInfo());

    const Handle<CLayer> copy = ReadBack(*layer);
    EXPECT_TRUE(copy->Match(CTsqEvent(Id::Rfc2833Event, "#")));
    EXPECT_EQ(copy->GetName(), layer->GetName());
}

// RFC 3261 sorts responses by their first digit, 1xx to 6xx (7.2, 21); a code outside that names no class.
TEST_F(DecodingTest, SipMessagesCountByTheirMethodAndTheClassOfTheirStatus) {
    // An empty counter means that the message must raise none of the counters in the range checked
    // below.
    struct CountCase {
        std::string_view startLine;
        std::optional<TrafficCounter> counter;
    };
    // The codes 199 and 699 are inside the first and last class, 099 and 700 just outside. OPTIONS
    // is a valid method that has no counter in the range.
    const CountCase cases[] = {
        {"INVITE sip:bob@example.com SIP/2.0", TrafficCounter::SipInvites},
        {"ACK sip:bob@example.com SIP/2.0", TrafficCounter::SipAcks},
        {"BYE sip:bob@example.com SIP/2.0", TrafficCounter::SipByes},
        {"CANCEL sip:bob@example.com SIP/2.0", TrafficCounter::SipCancels},
        {"REGISTER sip:example.com SIP/2.0", TrafficCounter::SipRegisters},
        {"OPTIONS sip:bob@example.com SIP/2.0", std::nullopt},
        {"SIP/2.0 100 Trying", TrafficCounter::Sip1xx},
        {"SIP/2.0 199 Early Dialog Terminated", TrafficCounter::Sip1xx},
        {"SIP/2.0 200 OK", TrafficCounter::Sip2xx},
        {"SIP/2.0 302 Moved Temporarily", TrafficCounter::Sip3xx},
        {"SIP/2.0 486 Busy Here", TrafficCounter::Sip4xxError},
        {"SIP/2.0 503 Service Unavailable", TrafficCounter::Sip5xxError},
        {"SIP/2.0 699 Whatever", TrafficCounter::Sip6xxError},
        {"SIP/2.0 700 Beyond", std::nullopt},
        {"SIP/2.0 099 Below", std::nullopt},
    };
    // The loop below walks the enumerators by number, so the method and status counters must stay
    // next to each other, from SipInvites to Sip6xxError. A counter added between them is checked
    // too.
    constexpr TrafficCounter kFirst = TrafficCounter::SipInvites;
    constexpr TrafficCounter kLast = TrafficCounter::Sip6xxError;
    for (const CountCase& row : cases) {
        SCOPED_TRACE(row.startLine);
        // Each row has the same CSeq, which names INVITE even for a BYE or a response, so the
        // right counter can only come from the start line.
        const Handle<CLayer> layer = DecodeOne(
            test::UdpFrame(kClient, kServer,
                           std::string(row.startLine) +
                               "\r\nTo: <sip:bob@example.com>\r\nFrom: <sip:alice@example.com>;tag=1\r\n"
                               "Call-ID: count@example.com\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n"));
        CTrafficStatistics statistics;
        layer->UpdateStatistics(statistics);
        EXPECT_EQ(statistics.Get(TrafficCounter::SipPackets), 1u);
        for (auto counter = static_cast<int>(kFirst); counter <= static_cast<int>(kLast); ++counter) {
            const auto each = static_cast<TrafficCounter>(counter);
            // An empty optional equals no enumerator, so a row without a counter expects zero
            // throughout. For "486 Busy Here" only Sip4xxError may be 1, which also catches a
            // message counted in two classes.
            EXPECT_EQ(statistics.Get(each), each == row.counter ? 1u : 0u) << counter;
        }
    }
}

TEST_F(DecodingTest, FaxAndAudioDescriptionsOfOneMessageKeepTheirOwnKinds) {
    test::SipDialog dialog;
    // Four kinds of line meet in one body: a fax port at 40000, an audio port at 40004 with
    // payload types 0 and 96, and a second fax port at 40006 over TCP. Just the audio one may
    // become a media endpoint.
    const std::string body = test::FaxSdp({"10.1.1.1", 40000}) +
                             "m=audio 40004 RTP/AVP 0 96\r\n"
                             "a=rtpmap:96 G726-32/8000\r\n"
                             "m=image 40006 tcptl t38\r\n";
    const Handle<CLayer> layer = DecodeOne(test::UdpFrame(kClient, kServer, dialog.Request("INVITE", body)));
    const std::span<const MediaEndpoint> media = Sip(*layer).GetMediaEndpoints();
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0].port, 40004);
    EXPECT_EQ(media[0].address.ToText(), "10.1.1.1");
    // The audio line offers 0 and 96, but only 96 has an rtpmap line, and it is the one format
    // kept.
    ASSERT_EQ(media[0].formats.size(), 1u);
    EXPECT_EQ(media[0].formats[0].payloadType, 96);
    EXPECT_EQ(media[0].formats[0].descriptor->GetEncoding(), 130);

    // The fax ports now decode as fax, each on its own transport.
    const std::vector<Handle<CLayer>> udp =
        Decode(test::UdpFrame({"10.9.9.9", 30000}, {"10.1.1.1", 40000}, std::string_view("\x00\x01\x02", 3)));
    EXPECT_THAT(std::string(udp.front()->GetName()), HasSubstr("T.38"));

    // The called party is the To value with its angle brackets, and the endpoint count is again
    // one: the fax descriptions do not reach the message's media endpoints either.
    const Handle<CCallMessage> message = layer->CreateCallMessage(CallMessageMode::Flow);
    EXPECT_EQ(message->kind, CallMessageKind::Sip);
    EXPECT_TRUE(message->startsCall);
    EXPECT_EQ(message->calledParty, "<sip:bob@example.com>");
    EXPECT_EQ(message->callId, "call-1@example.com");
    EXPECT_EQ(message->mediaEndpoints.size(), 1u);
}

// A gateway that moves a call to fax may re-use its voice port or open a new one. A packet that looks like
// RTP on a port announced for voice as well is voice; on a port announced for fax alone it is what the
// signalling says, as when a gateway leaks a few voice packets onto its new fax port.
TEST_F(DecodingTest, RtpLookingPacketsOnAFaxPortAreVoiceOnlyWhereVoiceWasAnnouncedToo) {
    const Host caller("10.1.1.1", 40000);
    const Host callee("10.2.2.2", 50000);
    const Host calleeFax = callee.WithPort(50002);
    test::SipDialog dialog;
    // The layers of these four messages are dropped; what counts is what the engine learns from
    // them, in this order. Afterwards port 40000 of the caller is known for voice and fax, 50000
    // of the callee for voice alone, and 50002 for fax alone.
    Decode(test::UdpFrame(kClient, kServer, dialog.Request("INVITE", test::AudioSdp(caller))));
    Decode(test::UdpFrame(kServer, kClient, dialog.Response("200 OK", "INVITE", test::AudioSdp(callee))));
    // The callee moves to a new port for fax; the caller keeps its voice port.
    Decode(test::UdpFrame(kServer, kClient, dialog.Request("INVITE", test::FaxSdp(calleeFax))));
    Decode(test::UdpFrame(kClient, kServer, dialog.Response("200 OK", "INVITE", test::FaxSdp(caller))));

    const Packet voice = test::RtpPacket({.sequenceNumber = 9});
    struct PacketCase {
        std::string_view what;
        Host from;
        Host to;
        std::string_view decodedAs;
    };
    // In the first two rows the caller's port was announced for voice, yet the fax-only port at
    // the other end decides. In the last row the sender was never announced, so the destination
    // alone has to make the packet voice.
    const PacketCase cases[] = {
        {"from the fax-only port", calleeFax, caller, "T.38"},
        {"to the fax-only port", caller, calleeFax, "T.38"},
        {"between the voice ports, one of them fax too", callee, caller, "RTP"},
        {"to the port that is voice and fax", {"10.3.3.3", 60000}, caller, "RTP"},
    };
    for (const PacketCase& test : cases) {
        const Handle<CLayer> layer = DecodeOne(test::UdpFrame(test.from, test.to, voice));
        EXPECT_THAT(std::string(layer->GetName()), HasSubstr(std::string(test.decodedAs))) << test.what;
        // The name alone could mislead, so the layer must also be an RTP layer exactly when RTP is
        // expected.
        EXPECT_EQ(AsRtpLayer(*layer) != nullptr, test.decodedAs == "RTP") << test.what;
    }
}

TEST_F(DecodingTest, MediaDescriptionsTakeTheirOwnAddressOrTheSessionOne) {
    test::SipDialog dialog;
    // The video line is followed by a c= line of its own, which replaces the session address for
    // that description only: port 30004 goes back to 2001:db8::5. The last line repeats port 30000
    // at the session address and adds no endpoint, so four descriptions give three places.
    const std::string body = test::AudioSdp({"2001:db8::5", 30000}) +
                             "m=video 30002 RTP/AVP 31\r\nc=IN IP6 2001:db8::6\r\n"
                             "m=audio 30004 RTP/AVP 8\r\nm=audio 30000 RTP/AVP 0\r\n";
    const Handle<CLayer> layer = DecodeOne(
        test::UdpFrame({"2001:db8::1", 5060}, {"2001:db8::2", 5060}, dialog.Request("INVITE", body)));
    std::vector<std::string> places;
    for (const MediaEndpoint& endpoint : Sip(*layer).GetMediaEndpoints()) {
        places.push_back(endpoint.address.ToText() + " " + std::to_string(endpoint.port));
    }
    EXPECT_THAT(places, ElementsAre("2001:DB8::5 30000", "2001:DB8::6 30002", "2001:DB8::5 30004"));
    // The endpoint criteria know IPv4 endpoints only.
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::SipMediaEndpoint, "2001:DB8::5:30000")));
    // The port criterion looks at no address, so it finds an IPv6 endpoint as well.
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::SipSdpPortNumber, "30000")));
}

TEST_F(DecodingTest, LayersReadBackFromTheCacheAnswerAsBefore) {
    test::SipDialog dialog;
    const std::string invite = dialog.Request("INVITE", test::AudioSdp({"10.1.1.1", 30000}));
    struct RecordCase {
        std::string_view name;
        Packet frame;
    };
    test::TcpConnection connection(kClient, kServer);
    const RecordCase cases[] = {
        {"SIP over UDP", test::UdpFrame(kClient, kServer, invite)},
        {"SIP over TCP", connection.FromClient(invite)},
        {"RTP",
         test::UdpFrame({"10.0.0.1", 16384}, {"10.0.0.2", 20000}, test::RtpPacket({.sequenceNumber = 9}))},
        {"RTCP", test::UdpFrame({"10.0.0.1", 16385}, {"10.0.0.2", 20001},
                                test::RtcpSenderReport(5, 6, 7, {{1, 2, 3}, {4, 5, 6}}))},
    };
    // Each row is asked about every event, including those of other protocols. A record that came
    // back matching too much would fail just as one that lost a field.
    const CTsqEvent events[] = {CTsqEvent(Id::SipInvite),
                                CTsqEvent(Id::SipCallId, "call-1@example.com"),
                                CTsqEvent(Id::SipRequestUri, "sip:bob@example.com"),
                                CTsqEvent(Id::SipMediaEndpoint, "10.1.1.1:30000"),
                                CTsqEvent(Id::RtpSequenceNumber, "9"),
                                CTsqEvent(Id::RtcpPackets),
                                CTsqEvent(Id::TcpPackets),
                                CTsqEvent(Id::UdpPackets)};
    for (const RecordCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Handle<CLayer> layer = DecodeOne(row.frame);
        const Handle<CLayer> copy = ReadBack(*layer);
        EXPECT_EQ(copy->GetTypeWord(), layer->GetTypeWord());
        // SIP travels over both UDP and TCP here, so the transport has to survive the record along
        // with the protocol.
        EXPECT_EQ(copy->IsStreamTransport(), layer->IsStreamTransport());
        EXPECT_EQ(copy->GetName(), layer->GetName());
        EXPECT_EQ(copy->DecodeDetails(), layer->DecodeDetails());
        for (const CTsqEvent& event : events) {
            EXPECT_EQ(copy->Match(event), layer->Match(event)) << static_cast<int>(event.GetFieldId());
        }
    }
}

// Messages decoded one after another each keep the endpoints of their own body, however many, and give
// them to their call message, before and after the cache.
TEST_F(DecodingTest, EachMessageKeepsTheEndpointsOfItsOwnBody) {
    test::SipDialog dialog;
    struct BodyCase {
        std::string_view name;
        std::string body;
        std::vector<std::string> places;
    };
    // The order matters, since one engine decodes all rows: the number of endpoints goes from
    // three to one to none and back to two. Endpoints left over from an earlier message would show
    // up in a later row.
    const BodyCase cases[] = {
        {"three descriptions",
         test::AudioSdp({"10.1.1.1", 30000}) + "m=video 30002 RTP/AVP 31\r\nm=audio 30004 RTP/AVP 8\r\n",
         {"10.1.1.1:30000", "10.1.1.1:30002", "10.1.1.1:30004"}},
        {"one description", test::AudioSdp({"10.1.1.2", 31000}), {"10.1.1.2:31000"}},
        {"no body", "", {}},
        {"two descriptions",
         test::AudioSdp({"10.1.1.3", 32000}) + "m=audio 32002 RTP/AVP 8\r\n",
         {"10.1.1.3:32000", "10.1.1.3:32002"}},
    };
    // The parameter is generic because the SIP information gives a span of endpoints and the call
    // message has a container of its own; both must yield the same texts in the same order.
    const auto places = [](const auto& media) {
        std::vector<std::string> texts;
        for (const MediaEndpoint& endpoint : media) {
            texts.push_back(endpoint.address.ToText() + ":" + std::to_string(endpoint.port));
        }
        return texts;
    };
    for (const BodyCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Handle<CLayer> layer =
            DecodeOne(test::UdpFrame(kClient, kServer, dialog.Request("INVITE", row.body)));
        EXPECT_EQ(places(Sip(*layer).GetMediaEndpoints()), row.places);
        EXPECT_EQ(layer->HasMediaChannels(), !row.places.empty());
        EXPECT_EQ(places(layer->CreateCallMessage(CallMessageMode::Detailed)->mediaEndpoints), row.places);
        const Handle<CLayer> copy = ReadBack(*layer);
        EXPECT_EQ(places(copy->CreateCallMessage(CallMessageMode::Detailed)->mediaEndpoints), row.places);
        EXPECT_EQ(copy->HasMediaChannels(), !row.places.empty());
    }
}

// The layer keeps where its texts stand in the frame; a folded value, which the frame does not hold on
// one line, is kept by the layer itself. Either way the cache gives back what memory answered.
TEST_F(DecodingTest, SipTextsAnswerFromTheFrameAndFromTheCacheAlike) {
    const std::string longTag(300, 'x');
    struct TextCase {
        std::string_view name;
        std::string message;
        std::string_view to, from, callId, cseq, requestUri;
    };
    // The prefix has 26 characters and the tag 300, so this value is 326 long, and its row expects
    // the first kMaxTextLength of them. The row holds views into this string, which is why it is a
    // named variable declared before the table.
    const std::string cut = "<sip:bob@example.com>;tag=" + longTag;
    // The second row uses short header names, bare line feeds and uneven spaces. A fold becomes a
    // single space, whether the next line starts with a space or a tab, and blanks around a value
    // are dropped: "  x@y  " gives "x@y". The response has no request URI, so that text is empty.
    const TextCase cases[] = {
        {"plain",
         "INVITE sip:bob@example.com SIP/2.0\r\nTo: <sip:bob@example.com>\r\n"
         "From: Alice <sip:alice@example.com>;tag=1\r\nCall-ID: a84b4c76e66710\r\n"
         "CSeq: 314159 INVITE\r\nContent-Length: 0\r\n\r\n",
         "<sip:bob@example.com>", "Alice <sip:alice@example.com>;tag=1", "a84b4c76e66710", "314159 INVITE",
         "sip:bob@example.com"},
        {"folded and compact",
         "BYE sip:bob@example.com SIP/2.0\nt: <sip:bob@example.com>\n ;tag=9\n"
         "f: Alice\n\t<sip:alice@example.com>\ni:  x@y  \nCSeq:2 BYE\nl: 0\n\n",
         "<sip:bob@example.com> ;tag=9", "Alice <sip:alice@example.com>", "x@y", "2 BYE",
         "sip:bob@example.com"},
        {"response with a long To",
         "SIP/2.0 180 Ringing\r\nTo: " + cut +
             "\r\nFrom: a\r\nCall-ID: c\r\n"
             "CSeq: 1 INVITE\r\n\r\n",
         std::string_view(cut).substr(0, CSipInfo::kMaxTextLength), "a", "c", "1 INVITE", ""},
    };
    for (const TextCase& row : cases) {
        SCOPED_TRACE(row.name);
        const Handle<CLayer> layer = DecodeOne(test::UdpFrame(kClient, kServer, row.message));
        const Handle<CLayer> copy = ReadBack(*layer);
        for (const CLayer* each : {layer.Get(), copy.Get()}) {
            const CSipInfo& sip = Sip(*each);
            // The getters find a text by its place in the frame, so each layer has to be asked
            // with its own bytes, not with those of the other.
            const Bytes frame = each->GetData();
            EXPECT_EQ(sip.GetTo(frame), row.to);
            EXPECT_EQ(sip.GetFrom(frame), row.from);
            EXPECT_EQ(sip.GetCallId(frame), row.callId);
            EXPECT_EQ(sip.GetCSeq(frame), row.cseq);
            EXPECT_EQ(sip.GetRequestUri(frame), row.requestUri);
            EXPECT_EQ(each->GetCallId(), row.callId);
            EXPECT_TRUE(each->Match(CTsqEvent(Id::SipFrom, std::string(row.from))));
            EXPECT_TRUE(each->Match(CTsqEvent(Id::SipSequenceNumber, std::string(row.cseq))));
        }
    }
}

// The header records as the decoder writes them, in the orders that tunnels and odd packets give: the
// innermost address and port records decide, and the last port record names the transport.
TEST(LayerBuilder, TheInnermostHeadersGiveTheLayerItsKindAndEndpoints) {
    const auto address = [](FieldId id, std::uint32_t value) { return DecodedField{id, value, 0, {}}; };
    const auto port = [](FieldId id, std::uint32_t value) { return DecodedField{id, value, 0, {}}; };
    const DecodedField src1 = address(FieldId::SourceAddress, 0x0A000001);
    const DecodedField dst1 = address(FieldId::DestinationAddress, 0x0A000002);
    const DecodedField src2 = address(FieldId::SourceAddress, 0xC0A80001);
    const DecodedField dst2 = address(FieldId::DestinationAddress, 0xC0A80002);
    const DecodedField udpFrom = port(FieldId::UdpSourcePort, 5004);
    const DecodedField udpTo = port(FieldId::UdpDestinationPort, 5006);
    const DecodedField tcpFrom = port(FieldId::TcpSourcePort, 1720);
    const DecodedField tcpTo = port(FieldId::TcpDestinationPort, 1721);
    // A record of no protocol that has a layer of its own.
    const DecodedField other{FieldId::UnrecognisedMessage, 0, 0, {}};
    struct Case {
        std::string_view name;
        std::vector<DecodedField> fields;
        LayerTypeId type;
        PacketEndpoints endpoints;
    };
    const IpAddress a1 = IpAddress::FromIpv4(0x0A000001), a2 = IpAddress::FromIpv4(0x0A000002);
    const IpAddress b1 = IpAddress::FromIpv4(0xC0A80001), b2 = IpAddress::FromIpv4(0xC0A80002);
    // Addresses and ports are replaced separately, each by the last record of its kind. An address
    // record after the ports also takes the type back to Ip but leaves the port numbers: the
    // tunnel without inner ports gives b1 and b2 with the outer 5004 and 5006. With a UDP source
    // port and then a TCP destination port, the later record makes the layer TCP while 5004 stays.
    const Case cases[] = {
        {"UDP", {src1, dst1, udpFrom, udpTo, other}, LayerTypeId::Udp, {a1, a2, 5004, 5006}},
        {"TCP", {src1, dst1, tcpFrom, tcpTo, other}, LayerTypeId::Tcp, {a1, a2, 1720, 1721}},
        {"UDP and nothing behind", {src1, dst1, udpFrom, udpTo}, LayerTypeId::Udp, {a1, a2, 5004, 5006}},
        {"IP in IP", {src1, dst1, src2, dst2, udpFrom, udpTo, other}, LayerTypeId::Udp, {b1, b2, 5004, 5006}},
        {"IP in UDP",
         {src1, dst1, udpFrom, udpTo, src2, dst2, tcpFrom, tcpTo, other},
         LayerTypeId::Tcp,
         {b1, b2, 1720, 1721}},
        {"a tunnel whose inner packet has no ports",
         {src1, dst1, udpFrom, udpTo, src2, dst2, other},
         LayerTypeId::Ip,
         {b1, b2, 5004, 5006}},
        {"ports of two transports",
         {src1, dst1, udpFrom, tcpTo, other},
         LayerTypeId::Tcp,
         {a1, a2, 5004, 1721}},
        {"the ports before the addresses",
         {udpFrom, udpTo, src1, dst1, other},
         LayerTypeId::Ip,
         {a1, a2, 5004, 5006}},
        {"addresses alone", {src1, dst1, other}, LayerTypeId::Ip, {a1, a2, 0, 0}},
        {"no header", {other}, LayerTypeId::Ethernet, {}},
    };
    // The table is empty and no port protocol is given, so only the header records can decide the
    // type.
    CDynamicPortTable dynamicPorts;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Handle<CLayer> layer = BuildIpLayer(row.fields, PortProtocolId::None, dynamicPorts, {});
        EXPECT_EQ(layer->GetTypeId(), row.type);
        // A layer that is not a CIpLayer has no endpoints to compare and is judged by its type
        // alone.
        if (const auto* ip = dynamic_cast<const CIpLayer*>(layer.Get())) {
            EXPECT_EQ(ip->GetEndpoints(), row.endpoints);
        }
    }
}

}  // namespace
}  // namespace tamsor
