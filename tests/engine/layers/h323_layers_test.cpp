// H.225, RAS, H.245 and T.38 layers: their fills, criteria, call messages and cache records.
#include <gmock/gmock.h>

#include <thread>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/decoding/dynamic_port_table.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/h323/h225_layer.h"
#include "engine/layers/h323/h245_layer.h"
#include "engine/layers/h323/ras_layer.h"
#include "engine/layers/sip/sip_layer.h"
#include "engine/layers/t38/t38_layer.h"
#include "tests/support/packets/h323_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;
using testing::ElementsAre;

// Renders media endpoints as "address:port" in list order, so a test can compare a whole list,
// with its order and any duplicates, against plain text.
std::vector<std::string> Places(const MediaList& media) {
    std::vector<std::string> places;
    for (const MediaEndpoint& endpoint : media) {
        places.push_back(endpoint.address.ToText() + ":" + std::to_string(endpoint.port));
    }
    return places;
}

// Sends a layer through a file of its own and returns what CLayer::Load makes of it. A layer
// filled from bare records has no frame, so the test gives it an empty one before it comes here.
// The folder is declared first and is therefore removed last, after both file objects are gone.
Handle<CLayer> ReadBack(const CLayer& layer) {
    const test::TempFolder folder;
    CSerialFile out;
    EXPECT_TRUE(out.Open(folder / "record", CSerialFile::Mode::Create));
    layer.Write(out);
    EXPECT_TRUE(out.Close());
    CSerialFile in;
    EXPECT_TRUE(in.Open(folder / "record", CSerialFile::Mode::Read));
    return CLayer::Load(in);
}

// The layers of a classic pcap file of Ethernet frames, decoded as the frame processor does.
std::vector<Handle<CLayer>> DecodeCapture(std::string_view name) {
    const std::string file = test::ReadFile(test::RealCapture(name));
    ByteCursor cursor(AsBytes(file));
    // The cursor reads big-endian, so a capture stored little-endian, whose first bytes are D4 C3
    // B2 A1, shows its magic number in this order. A capture of the other byte order fails here,
    // and the swap below would be wrong for it.
    EXPECT_EQ(cursor.U32(), 0xD4C3B2A1u);
    // The file header has 24 bytes. Four were read as the magic number, and the loop needs nothing
    // from the other 20.
    cursor.Skip(20);
    const auto littleEndian = [&cursor] { return __builtin_bswap32(cursor.U32()); };
    // One engine takes the whole capture, because ports and calls announced by earlier packets
    // decide how later ones are decoded.
    CDecodeEngine engine;
    std::vector<Handle<CLayer>> layers;
    while (cursor.Has(16)) {
        // A record header is four 32-bit numbers, so the four reads must keep this order and stay
        // in separate statements. The third is the number of bytes stored in the file; the fourth,
        // the length on the wire, is read just to get past it.
        const std::uint32_t seconds = littleEndian();
        const std::uint32_t microseconds = littleEndian();
        const std::uint32_t length = littleEndian();
        littleEndian();
        // The engine returns a list for a frame, so a position in the result is not a frame
        // number.
        for (Handle<CLayer>& layer : engine.DecodeFrame(
                 std::make_unique<CEthFrame>(cursor.TakeBytes(length), FrameTime{seconds, microseconds}))) {
            layers.push_back(std::move(layer));
        }
    }
    return layers;
}

const CLayer& FindLayer(const std::vector<Handle<CLayer>>& layers, std::string_view summary, int skip = 0) {
    for (const Handle<CLayer>& layer : layers) {
        // The name is compared first, so skip counts down at matching layers alone: with 2, the
        // first two matches are passed over and the third is returned.
        if (layer->GetName() == summary && skip-- == 0) {
            return *layer;
        }
    }
    ADD_FAILURE() << "no " << summary;
    // The failure is already noted; this just gives the reference something to refer to. The list
    // must therefore hold at least one layer.
    return *layers.front();
}

// Records as the decode library writes them, for fills without a decode.
struct Records {
    // A record is an id, a number and, after a member that is 0 throughout these tests, a text.
    // Their use depends on the protocol: the H.245 records below give address and port as the
    // numbers of two records, while the H.225 ones put the port in the number and the address in
    // the text of a single record.
    std::vector<DecodedField> fields;
    PacketEndpoints endpoints{IpAddress::FromIpv4(0x0A000001), IpAddress::FromIpv4(0x0A000002), 4000, 5000};
    TransportCode transport = TransportCode::Udp;

    // The port table comes in by reference and a fill may change it, so tests that pass one table
    // to several fills let a later layer see what an earlier one announced.
    FillInput Input(CDynamicPortTable& ports) const { return {fields, endpoints, transport, ports}; }
};

// A call is made of what the decoder recorded: these layers have no frame, so no decode text to read.
TEST(H323Layers, RasAndH245CallMessagesComeFromTheRecordsInEveryMode) {
    CDynamicPortTable ports;
    CH225RasLayer request;
    request.Fill(
        Records{{{FieldId::RasSequenceNumber, 3}, {FieldId::H225CallId, 0, 0, "\x01\xAB"}}}.Input(ports));
    CH245Layer acknowledgement;
    // The records hold an address in network order; a repeated channel and one of port 0 add nothing.
    const std::uint32_t address = 10 | 1 << 8 | 3 << 16 | 143u << 24;
    acknowledgement.Fill(Records{{{FieldId::MediaAddress, address},
                                  {FieldId::MediaPort, 5000},
                                  {FieldId::MediaAddress, address},
                                  {FieldId::MediaPort, 5000},
                                  {FieldId::MediaAddress, address},
                                  {FieldId::MediaPort, 0}}}
                             .Input(ports));
    for (const CallMessageMode mode :
         {CallMessageMode::Flow, CallMessageMode::Query, CallMessageMode::Detailed}) {
        // The raw bytes 01 and AB become four hex digits in capitals. The sequence number turns
        // into the text "3", by which a request and its answer can be paired.
        EXPECT_EQ(request.CreateCallMessage(mode)->callId, "01AB");
        EXPECT_EQ(request.CreateCallMessage(mode)->transaction, "3");
        EXPECT_THAT(Places(acknowledgement.CreateCallMessage(mode)->mediaEndpoints),
                    ElementsAre("10.1.3.143:5000"));
    }
}

TEST(H225Layer, KeepsTheQsigMessageThatItTunnelsAlsoThroughTheCache) {
    CDynamicPortTable ports;
    CH225Layer setup;
    // The Qsig record divides two messages: the H.225 records stand before it, the Q.931 records
    // of the tunnelled message after it. Both carry a called number, and the two differ so that a
    // mix-up shows.
    setup.Fill(Records{{{FieldId::H225MessageType, 5},
                        {FieldId::H225CalledNumber, 0, 0, "9246526"},
                        {FieldId::Qsig, 0},
                        {FieldId::Q931MessageType, 5},
                        {FieldId::Q931CalledNumber, 0, 0, "1001"}}}
                   .Input(ports));
    const auto answers = [](const CLayer& layer) {
        return std::vector<bool>{layer.Match(CTsqEvent(Id::QsigFrames)),
                                 layer.Match(CTsqEvent(Id::QsigCalledPartyNumber, "1001")),
                                 layer.Match(CTsqEvent(Id::QsigCalledPartyNumber, "9246526")),
                                 layer.Match(CTsqEvent(Id::H323CalledPartyNumber, "9246526"))};
    };
    // The third answer is false because a QSIG criterion looks at the inner number 1001 and not at
    // the outer 9246526, which the fourth one finds.
    EXPECT_THAT(answers(setup), ElementsAre(true, true, false, true));
    // This frame has no bytes, so the copy cannot get the tunnelled message by decoding again; it
    // must come from the stored record.
    setup.SetFrame(std::make_unique<CEthFrame>(std::span<const std::uint8_t>()));
    const Handle<CLayer> copy = ReadBack(setup);
    ASSERT_TRUE(copy);
    EXPECT_THAT(answers(*copy), ElementsAre(true, true, false, true));

    CH225Layer plain;
    // The same message type without a Qsig record is plain H.225, so the tunnel is not inferred
    // from the type.
    plain.Fill(Records{{{FieldId::H225MessageType, 5}}}.Input(ports));
    EXPECT_FALSE(plain.Match(CTsqEvent(Id::QsigFrames)));
}

TEST(H225Layer, AnnouncesFaxPortsOverTheirOwnTransportAndH245WithBothAddressAndPort) {
    CDynamicPortTable ports;
    CH225Info setup;
    setup.Fill(Records{{{FieldId::H225MessageType, 5},
                        {FieldId::H225CallId, 0, 0, "00112233445566778899AABBCCDDEEFF"},
                        {FieldId::H245Port, 1300},
                        {FieldId::MediaAddress, 4000, 0, "10.0.0.1"},
                        {FieldId::MediaAddress, 4000, 0, "10.0.0.1"},
                        {FieldId::MediaAddress, 0, 0, "10.0.0.1"},
                        {FieldId::FaxPortUdp, 4002, 0, "10.0.0.1"},
                        {FieldId::FaxPortTcp, 4004, 0, "10.0.0.1"}}}
                   .Input(ports));
    // Three voice records leave one endpoint: the second repeats the first and the third has port
    // 0. The fax ports are absent from this list and are looked up in the port table instead.
    EXPECT_THAT(Places(setup.GetMediaEndpoints()), ElementsAre("10.0.0.1:4000"));
    const IpAddress alice = IpAddress::FromIpv4(0x0A000001);
    // An entry holds for a port, an address and a transport together, so fax on UDP port 4002 says
    // nothing about TCP port 4002.
    EXPECT_EQ(ports.FindDynamicPort(4002, alice, TransportCode::Udp), PortProtocolId::T38);
    EXPECT_FALSE(ports.FindDynamicPort(4002, alice, TransportCode::Tcp));
    EXPECT_EQ(ports.FindDynamicPort(4004, alice, TransportCode::Tcp), PortProtocolId::T38);
    // A port without its address announces nothing.
    EXPECT_FALSE(ports.FindDynamicPort(1300, alice, TransportCode::Tcp));
    // Only a fax port that its call announced for voice as well may carry RTP, at whatever address an
    // address translator put the voice.
    EXPECT_FALSE(ports.IsSharedWithRtp(4002, alice, TransportCode::Udp));
    // Fills a further message over the same port table, with fax on UDP port 4000, the number that
    // the setup gave for voice. The two uses differ in call id and address.
    const auto announceFax = [&](std::string_view callId, std::string_view address) {
        CH225Info facility;
        facility.Fill(Records{{{FieldId::H225MessageType, 98},
                               {FieldId::H225CallId, 0, 0, callId},
                               {FieldId::FaxPortUdp, 4000, 0, address}}}
                          .Input(ports));
    };
    announceFax("00112233445566778899AABBCCDDEEFF", "10.9.9.9");
    announceFax("FFEEDDCCBBAA99887766554433221100", "10.8.8.8");
    EXPECT_TRUE(ports.IsSharedWithRtp(4000, IpAddress::FromIpv4(0x0A090909), TransportCode::Udp));
    EXPECT_FALSE(ports.IsSharedWithRtp(4000, IpAddress::FromIpv4(0x0A080808), TransportCode::Udp));

    // The T.38 packet on the announced port takes the call.
    Records fax{{{FieldId::T38Indicator, t38::kCed}}};
    fax.endpoints.destinationPort = 4002;
    fax.endpoints.destination = alice;
    CT38FaxInfo packet;
    packet.Fill(fax.Input(ports));
    EXPECT_EQ(packet.GetCallId(), "00112233445566778899AABBCCDDEEFF");
}

TEST(T38Layer, AnswersItsCriteriaAndTellsRepeatedSignals) {
    CDynamicPortTable ports;
    const auto fill = [&ports](std::vector<DecodedField> fields) {
        CT38FaxInfo info;
        info.Fill(Records{std::move(fields)}.Input(ports));
        return info;
    };
    const CT38FaxInfo dis = fill({{FieldId::T38Modulation, 0},
                                  {FieldId::T38FieldType, t38::kHdlcData},
                                  {FieldId::T38SequenceNumber, 0x10005},
                                  {FieldId::T30ControlByte, 0x01}});
    // 0xC1 is 1100 0001 in bits; without the top bit it leaves 0x41, so DCS is recognised
    // whichever side sent it.
    const CT38FaxInfo dcs = fill({{FieldId::T38Modulation, 0}, {FieldId::T30ControlByte, 0xC1}});
    // This record holds the control byte with its bits in the opposite order: 0x80 turned round is
    // 0x01, the same DIS as in the first packet.
    const CT38FaxInfo reversed = fill({{FieldId::T38Modulation, 0}, {FieldId::T30ControlByteReversed, 0x80}});
    const CT38FaxInfo training = fill({{FieldId::T38Indicator, 9}});
    const CT38FaxInfo bad = fill(
        {{FieldId::T38Modulation, 4}, {FieldId::T38FieldType, t38::kHdlcFcsBad}, {FieldId::T38Malformed}});

    // A UDPTL sequence number has 16 bits, so of 0x10005 the low half is kept, which is 5.
    EXPECT_EQ(dis.GetSequenceNumber(), 5);
    // The result answers on two levels. value() is the yes or no to a T.38 question, while a
    // result without a value, as for UdpPackets below, means that this class has no say in the
    // criterion.
    EXPECT_TRUE(dis.Match(CTsqEvent(Id::T30Dis)).value());
    EXPECT_TRUE(dis.Match(CTsqEvent(Id::T38UdptlSequenceNumber, "5")).value());
    EXPECT_TRUE(dis.Match(CTsqEvent(Id::T38HdlcData)).value());
    EXPECT_TRUE(dis.Match(CTsqEvent(Id::T30Signal)).value());
    EXPECT_FALSE(dis.Match(CTsqEvent(Id::T30Dcs)).value());
    // DCS is asked for without the bit that tells who sent it; DIS is not.
    EXPECT_TRUE(dcs.Match(CTsqEvent(Id::T30Dcs)).value());
    EXPECT_TRUE(reversed.Match(CTsqEvent(Id::T30Dis)).value());
    EXPECT_TRUE(training.Match(CTsqEvent(Id::T30Training)).value());
    EXPECT_TRUE(training.Match(CTsqEvent(Id::T38Indicator)).value());
    EXPECT_FALSE(training.Match(CTsqEvent(Id::T38Data)).value());
    EXPECT_TRUE(bad.Match(CTsqEvent(Id::T38HdlcFcsBad)).value());
    EXPECT_TRUE(bad.Match(CTsqEvent(Id::T38Malformed)).value());
    EXPECT_FALSE(dis.Match(CTsqEvent(Id::T38Malformed)).value());
    EXPECT_FALSE(dis.Match(CTsqEvent(Id::UdpPackets)));

    const CT38FaxInfo plainData =
        fill({{FieldId::T38Modulation, 4}, {FieldId::T38FieldType, t38::kHdlcData}});
    const CT38FaxInfo fcd = fill({{FieldId::T38Modulation, 4},
                                  {FieldId::T38FieldType, t38::kHdlcData},
                                  {FieldId::T30ControlByte, CT38FaxInfo::kFacsimileCodedData}});
    // Indicators repeat each other if their numbers agree: 9 is the same signal as 9, but not as
    // 8.
    EXPECT_TRUE(training.IsSameSignal(fill({{FieldId::T38Indicator, 9}})));
    EXPECT_FALSE(training.IsSameSignal(fill({{FieldId::T38Indicator, 8}})));
    EXPECT_FALSE(dis.IsSameSignal(dis));  // signals are never taken for repetitions
    // Data of one modulation counts as the same signal whether or not a control byte marks it as
    // facsimile coded data, and the answer is the same from both sides. The packet with a bad
    // frame check stays apart although its modulation is 4 as well.
    EXPECT_TRUE(fcd.IsSameSignal(plainData));
    EXPECT_TRUE(plainData.IsSameSignal(fcd));
    EXPECT_FALSE(plainData.IsSameSignal(bad));
    // Two packets without records are equal, yet they do not count as a repetition, since neither
    // holds a signal.
    EXPECT_FALSE(fill({}).IsSameSignal(fill({})));
}

TEST(T38Layer, CountsItselfAndMakesNoRowMessageForFiller) {
    struct Case {
        std::vector<DecodedField> fields;
        // Whether the Query mode yields a message. No signal, the preamble, HDLC data without a
        // control byte and coded page data give a null handle there, yet the Flow mode still makes
        // a message for them.
        bool showsInRow;
        // Follows the form of the packet, not its meaning: indicators count as T.30 messages,
        // while the DIS of the last case arrives as data and counts as a data packet.
        TrafficCounter counter;
    };
    const Case cases[] = {
        {{{FieldId::T38Indicator, t38::kNoSignal}}, false, TrafficCounter::T38T30MsgPackets},
        {{{FieldId::T38Indicator, t38::kV21Preamble}}, false, TrafficCounter::T38T30MsgPackets},
        {{{FieldId::T38Indicator, t38::kCng}}, true, TrafficCounter::T38T30MsgPackets},
        {{{FieldId::T38Modulation, 0}, {FieldId::T38FieldType, t38::kHdlcData}},
         false,
         TrafficCounter::T38DataPackets},
        {{{FieldId::T38Modulation, 4}, {FieldId::T30ControlByte, CT38FaxInfo::kFacsimileCodedData}},
         false,
         TrafficCounter::T38DataPackets},
        {{{FieldId::T38Modulation, 0}, {FieldId::T30ControlByte, 0x01}},
         true,
         TrafficCounter::T38DataPackets},
    };
    CDynamicPortTable ports;
    for (const Case& c : cases) {
        const Records records{c.fields};
        const Handle<CT38Layer> layer = MakeHandle<CT38Layer>(records.endpoints);
        layer->SetFrame(std::make_unique<CEthFrame>(std::span<const std::uint8_t>()));
        layer->Fill(records.Input(ports));
        EXPECT_EQ(bool(layer->CreateCallMessage(CallMessageMode::Query)), c.showsInRow);
        EXPECT_EQ(layer->CreateCallMessage(CallMessageMode::Flow)->kind, CallMessageKind::T38);
        CTrafficStatistics statistics;
        layer->UpdateStatistics(statistics);
        // One packet raises three counters: that of T.38 as a whole, that of its form and that of
        // the UDP packet below it.
        EXPECT_EQ(statistics.Get(TrafficCounter::T38FaxPackets), 1u);
        EXPECT_EQ(statistics.Get(c.counter), 1u);
        EXPECT_EQ(statistics.Get(TrafficCounter::UdpPackets), 1u);
    }
}

TEST(T38Layer, AFaxOfferedBesideVoiceCarriesTheCallOfItsOffer) {
    const test::Host alice("10.0.0.1", 4000);
    const test::Host bob("10.0.0.2", 5060);
    // The offer names two ports of one host, 4000 for voice and 4002 for fax.
    const std::string sdp = test::AudioSdp(alice) + "m=image 4002 udptl t38\r\n";
    const test::SipDialog dialog;
    CDecodeEngine engine;
    // Returns the last layer of the frame, which is the topmost one. back() needs a list that is
    // not empty, so each packet given here must decode to something.
    const auto decode = [&engine](const test::Packet& packet) {
        return engine.DecodeFrame(std::make_unique<CEthFrame>(packet, FrameTime{100, 0})).back();
    };
    const Handle<CLayer> invite =
        decode(test::UdpFrame(alice.WithPort(5060), bob, dialog.Request("INVITE", sdp)));
    EXPECT_TRUE(invite->Match(CTsqEvent(Id::SipMediaEndpoint, "10.0.0.1:4000")));

    // UDPTL number 5: V.21 HDLC data of address, control and DIS, and no copies of earlier packets.
    const std::uint8_t dis[] = {0x00, 0x05, 0x08, 0xC0, 0x01, 0x80, 0x00, 0x02, 0xFF, 0xC8, 0x01, 0x00, 0x00};
    // Bob sends to the fax port of the offer before any answer was decoded, so the INVITE alone
    // has to tell the engine that the port carries T.38 and which call it belongs to.
    const Handle<CLayer> fax = decode(test::UdpFrame(bob.WithPort(4002), alice.WithPort(4002), dis));
    ASSERT_EQ(fax->GetTypeId(), LayerTypeId::T38) << fax->GetName();
    EXPECT_EQ(fax->CreateCallMessage(CallMessageMode::Query)->callId, dialog.callId);
    EXPECT_TRUE(fax->Match(CTsqEvent(Id::T30Dis)));
    EXPECT_TRUE(fax->Match(CTsqEvent(Id::T38UdptlSequenceNumber, "5")));
    EXPECT_FALSE(fax->IsMalformed());
}

TEST(H323Layers, OnARealCallRasH225AndH245ShareTheCallIdentifier) {
    SKIP_WITHOUT_CAPTURES();
    const std::vector<Handle<CLayer>> layers = DecodeCapture("h323/h323.pcap");
    const CLayer& request = FindLayer(layers, "H.225-RAS->admissionRequest");
    const CLayer& confirm = FindLayer(layers, "H.225-RAS->admissionConfirm");
    // Skipping 2 takes the third Setup of the capture, the one that shares the call identifier of
    // the admission request.
    const CLayer& setup = FindLayer(layers, "H.225->Setup", 2);
    const std::string callId = "004091FB7289F911802A050403020100";  // as tshark gives it

    EXPECT_EQ(request.CreateCallMessage(CallMessageMode::Flow)->callId, callId);
    EXPECT_EQ(request.CreateCallMessage(CallMessageMode::Flow)->transaction, "3");
    EXPECT_TRUE(request.Match(CTsqEvent(Id::H323CallId, callId)));
    EXPECT_TRUE(request.Match(CTsqEvent(Id::RasPackets)));
    EXPECT_FALSE(request.Match(CTsqEvent(Id::H225Packets)));
    EXPECT_EQ(setup.CreateCallMessage(CallMessageMode::Flow)->callId, callId);
    EXPECT_TRUE(setup.CreateCallMessage(CallMessageMode::Flow)->startsCall);
    EXPECT_EQ(setup.CreateCallMessage(CallMessageMode::Flow)->callingParty, "5295672");
    EXPECT_EQ(setup.CreateCallMessage(CallMessageMode::Flow)->calledParty, "9246526");
    EXPECT_TRUE(setup.Match(CTsqEvent(Id::H323Setup)));
    EXPECT_TRUE(setup.Match(CTsqEvent(Id::H323CalledPartyNumber, "9246526")));
    EXPECT_FALSE(setup.Match(CTsqEvent(Id::H323Connect)));
    EXPECT_FALSE(setup.Match(CTsqEvent(Id::RasPackets)));

    // The confirm names no call, in any mode and after a trip through the cache.
    EXPECT_EQ(confirm.CreateCallMessage(CallMessageMode::Detailed)->callId, "");
    const Handle<CLayer> copy = ReadBack(confirm);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->CreateCallMessage(CallMessageMode::Detailed)->callId, "");
    // With no call identifier in the confirm, the transaction number is what ties it to its
    // request, so that number has to survive the cache.
    EXPECT_EQ(copy->CreateCallMessage(CallMessageMode::Flow)->transaction, "3");
    EXPECT_EQ(ReadBack(request)->CreateCallMessage(CallMessageMode::Detailed)->callId, callId);

    CTrafficStatistics statistics;
    setup.UpdateStatistics(statistics);
    request.UpdateStatistics(statistics);
    // The Setup and the admission request both add to the H.323 counter, while their own counters
    // rise once. TCP stays at 1 because the Setup alone travels over it.
    EXPECT_EQ(statistics.Get(TrafficCounter::H323Packets), 2u);
    EXPECT_EQ(statistics.Get(TrafficCounter::H225Setup), 1u);
    EXPECT_EQ(statistics.Get(TrafficCounter::H225RasPackets), 1u);
    EXPECT_EQ(statistics.Get(TrafficCounter::TcpPackets), 1u);
}

TEST(H323Layers, ThreadsThatAskAtOnceGetTheSameChannels) {
    SKIP_WITHOUT_CAPTURES();
    const std::vector<Handle<CLayer>> layers = DecodeCapture("h323/rtp_example.pcap");
    const CLayer& ack = FindLayer(layers, "H.245->openLogicalChannelAck");
    // Sized before the threads start, so each one writes an element of its own without a lock and
    // no element moves meanwhile.
    std::vector<std::size_t> counts(4);
    {
        // The jthreads join when this block ends, so the counts are read after the last of them
        // was written.
        std::vector<std::jthread> readers;
        for (std::size_t index = 0; index < counts.size(); ++index) {
            // The index is copied because the loop goes on changing it. The layer is shared by
            // reference, so that the four threads question the same object at once.
            readers.emplace_back([&ack, &counts, index] {
                const CallMessageMode mode =
                    index % 2 == 0 ? CallMessageMode::Detailed : CallMessageMode::Query;
                counts[index] = ack.CreateCallMessage(mode)->mediaEndpoints.size();
                // Called for the simultaneous access alone; the answer is not used.
                ack.HasMediaChannels();
            });
        }
    }
    EXPECT_THAT(counts, testing::Each(1u));
}

TEST(H323Layers, H245OnItsAnnouncedPortTakesTheCallAndItsChannels) {
    SKIP_WITHOUT_CAPTURES();
    const std::vector<Handle<CLayer>> layers = DecodeCapture("h323/rtp_example.pcap");
    const std::string callId = "C0FEF93ECD9ED6119AB2000476222017";
    std::vector<std::string> acknowledged;
    for (const Handle<CLayer>& layer : layers) {
        if (layer->GetTypeId() != LayerTypeId::H245) {
            continue;
        }
        // Checked for each H.245 layer, not just those that open channels: the call belongs to the
        // connection, which H.225 announced, and so to whatever message travels on it.
        EXPECT_EQ(layer->CreateCallMessage(CallMessageMode::Flow)->callId, callId) << layer->GetName();
        if (layer->GetName() == "H.245->openLogicalChannelAck") {
            const MediaList media = layer->CreateCallMessage(CallMessageMode::Detailed)->mediaEndpoints;
            for (const std::string& place : Places(media)) {
                acknowledged.push_back(layer->GetSourceAddress() + " " + place);
            }
            const Handle<CLayer> copy = ReadBack(*layer);
            // The copy is asked in Flow mode and the original in Detailed mode, so this also
            // checks that the mode does not change the channels.
            EXPECT_EQ(Places(copy->CreateCallMessage(CallMessageMode::Flow)->mediaEndpoints), Places(media));
            EXPECT_TRUE(copy->HasMediaChannels());
        }
    }
    // tshark: the channels of both acknowledgements.
    EXPECT_THAT(acknowledged, ElementsAre("10.1.3.143 10.1.3.143:5000", "10.1.6.18 10.1.6.18:2006"));
}

// Gateways that keep H.245 on a connection of its own open the fax channel there, not in H.225.
TEST(H323Layers, AFaxChannelOpenedOnTheH245ConnectionCarriesTheCall) {
    const test::Host caller("10.1.3.143", 32803);
    const test::Host callee("10.1.6.18", 1720);
    const test::Host h245Caller("10.1.3.143", 40000);
    const test::Host h245Callee("10.1.6.18", 1232);  // as the Connect announces it
    CDecodeEngine engine;
    const auto decode = [&engine](const test::Packet& packet) {
        return engine.DecodeFrame(std::make_unique<CEthFrame>(packet, FrameTime{100, 0})).back();
    };
    // The caller is the client of both connections, so FromServer sends from the callee and
    // FromClient from the caller.
    test::TcpConnection signalling(caller, callee);
    test::TcpConnection control(h245Caller, h245Callee);
    // Must be decoded first: it announces port 1232, by which the next packet, on another
    // connection, is known as H.245 and gets its call.
    ASSERT_EQ(decode(signalling.FromServer(test::H225Connect()))->GetTypeId(), LayerTypeId::H225);
    const Handle<CLayer> request = decode(control.FromServer(test::H245T38OpenLogicalChannel()));
    ASSERT_EQ(request->GetTypeId(), LayerTypeId::H245) << request->GetName();
    const Handle<CLayer> acknowledgement = decode(control.FromClient(test::H245T38OpenLogicalChannelAck()));
    ASSERT_EQ(acknowledgement->GetName(), "H.245->openLogicalChannelAck");

    // The caller names an address behind its translator; its fax arrives at the address it sends from.
    const Handle<CLayer> fax =
        decode(test::UdpFrame(h245Callee.WithPort(16384), h245Caller.WithPort(16384), test::UdptlDis()));
    ASSERT_EQ(fax->GetTypeId(), LayerTypeId::T38) << fax->GetName();
    // The call identifier has passed through three steps by now: the Connect, the H.245 connection
    // it announced and the fax channel opened there.
    EXPECT_EQ(fax->CreateCallMessage(CallMessageMode::Flow)->callId, test::kH225CallId);
}

}  // namespace
}  // namespace tamsor
