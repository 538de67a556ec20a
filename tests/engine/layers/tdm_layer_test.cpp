// TDM frames through the decode engine into ISDN and SS7 layers, and the layers of Q.931 backhauled over
// TCP and of Corvomux lines: their criteria, counters, call messages and cache records.
#include "engine/layers/tdm/tdm_layer.h"

#include <gmock/gmock.h>

#include "engine/base/serial_file.h"
#include "engine/base/traffic_statistics.h"
#include "engine/layers/call_message.h"
#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/sip/sip_layer.h"
#include "engine/layers/tdm/q931_layer.h"
#include "engine/layers/tdm/span_names.h"
#include "engine/layers/tdm/tdm_decoding.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/packets/tdm_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using Id = FilterCriterionId;
using test::Packet;
using test::Ss7Label;

// Board 3, towards span A.
constexpr std::uint32_t kBoard3FromSpanB = 0x00030001;

const Packet kSetup = test::Q931Message(
    0x0102, 0x05,
    {test::NumberElement(0x6C, "5551000"), test::NumberElement(0x70, "5552000"),
     test::NumberElement(0x4C, "77"), test::PacketWriter().U8(0x18).U8(3).U8(0xA9).U8(0x83).U8(0x87).Get()});

Handle<CLayer> ReadBack(const CLayer& layer) {
    test::TempFolder folder;
    CSerialFile out;
    EXPECT_TRUE(out.Open(folder / "record", CSerialFile::Mode::Create));
    layer.Write(out);
    EXPECT_TRUE(out.Close());
    CSerialFile in;
    EXPECT_TRUE(in.Open(folder / "record", CSerialFile::Mode::Read));
    Handle<CLayer> copy = CLayer::CreateFromFile(in);
    EXPECT_TRUE(copy);
    if (copy) {
        copy->Read(in);
    }
    return copy;
}

class TdmLayerTest : public testing::Test {
protected:
    Handle<CLayer> DecodeTdm(const Packet& bytes, std::uint32_t subtype, std::uint32_t channelWord = 0) {
        auto frame = std::make_unique<CTdmFrame>(bytes, FrameTime{100, 5}, channelWord,
                                                 static_cast<TdmLinkSubtype>(subtype));
        std::vector<Handle<CLayer>> layers = engine_.DecodeFrame(std::move(frame));
        EXPECT_EQ(layers.size(), 1u);
        return layers.front();
    }
    Handle<CLayer> DecodeSs7(const Packet& userPart, std::uint8_t serviceIndicator = 5) {
        return DecodeTdm(test::Mtp2Msu(Ss7Label::Itu, serviceIndicator, 1, 2, 0, userPart),
                         static_cast<std::uint32_t>(TdmLinkSubtype::Q703));
    }

    CDecodeEngine engine_;
};

std::vector<std::uint64_t> Counts(const CLayer& layer, std::initializer_list<TrafficCounter> counters) {
    CTrafficStatistics statistics;
    layer.UpdateStatistics(statistics);
    std::vector<std::uint64_t> counts;
    for (const TrafficCounter counter : counters) {
        counts.push_back(statistics.Get(counter));
    }
    return counts;
}

TEST_F(TdmLayerTest, SubtypeOfQsigIsDecodedAsQ921InModeSixteen) {
    const CTdmFrame frame({}, {}, 0, static_cast<TdmLinkSubtype>(0x105));
    EXPECT_EQ(frame.GetLinkTypeName(), "QSIG");
    const TdmDecoding& decoding = FindTdmDecoding(frame.GetLinkTypeName());
    EXPECT_EQ(decoding.decoderName, "Q.921");
    EXPECT_EQ(decoding.mode, 16u);
    EXPECT_EQ(decoding.builder, TdmBuilder::Isdn);

    const Handle<CLayer> layer = DecodeTdm(test::LapdInformation(kSetup), 0x105);
    const auto& tdm = dynamic_cast<const CTdmLayer&>(*layer);
    ASSERT_TRUE(tdm.GetIsdn());
    EXPECT_EQ(tdm.GetIsdn()->GetKind(), IsdnKind::Qsig);
    EXPECT_EQ(layer->GetName(), "Q.921->QSIG->Setup");
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::QsigFrames)));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::QsigSetup)));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::QsigConnectedNumber, "77")));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::IsdnSetup)));
    const Handle<CCallMessage> message = layer->CreateCallMessage(CallMessageMode::Flow);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, CallMessageKind::Q931);
    EXPECT_EQ(message->summary, "Q.921->QSIG->Setup");
    EXPECT_EQ(message->callId, "258");
    EXPECT_TRUE(message->startsCall);
    EXPECT_EQ(message->callingParty, "5551000");

    // The connected number and the subaddresses survive the cache, unlike in older pages.
    const Handle<CLayer> copy = ReadBack(*layer);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Match(CTsqEvent(Id::QsigConnectedNumber, "77")));
    EXPECT_EQ(copy->GetName(), layer->GetName());
}

TEST_F(TdmLayerTest, Q931OnADChannelDropsTheLinkFromItsSummary) {
    SetSpanName(3, 0, "Exchange side with a long name");
    const Handle<CLayer> layer = DecodeTdm(test::LapdInformation(kSetup), 0, kBoard3FromSpanB);
    SetSpanName(3, 0, "3-Span A");
    EXPECT_EQ(layer->GetName(), "Q.921->Q.931->Setup");
    EXPECT_EQ(layer->GetSourceAddress(), "3-Span B");
    EXPECT_EQ(layer->GetDestinationAddress(), "Exchange side wit");
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnFrames)));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnQ931Frames)));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnCallReference, "258")));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnChannelNumber, "7")));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnCalledPartyNumber, "5552000")));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::IsdnReleaseCause, "0")));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::Ss7Frames)));
    EXPECT_THAT(
        Counts(*layer, {TrafficCounter::IsdnPackets, TrafficCounter::IsdnSetup, TrafficCounter::IsdnRr}),
        testing::ElementsAre(1, 1, 0));
    const Handle<CCallMessage> message = layer->CreateCallMessage(CallMessageMode::Flow);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->summary, "Q.931->Setup");
    EXPECT_EQ(message->calledParty, "5552000");

    const Handle<CLayer> offBoard = DecodeTdm(test::LapdInformation(kSetup), 0, 0x00090000);
    EXPECT_EQ(offBoard->GetSourceAddress(), "");
}

TEST_F(TdmLayerTest, ReceiveReadyIsAnIsdnFrameWithoutACall) {
    const Handle<CLayer> layer = DecodeTdm(test::LapdReceiveReady(), 0);
    EXPECT_EQ(layer->GetName(), "Q.921->RR");
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnRrFrames)));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::IsdnQ931Frames)));
    EXPECT_THAT(Counts(*layer, {TrafficCounter::IsdnPackets, TrafficCounter::IsdnRr}),
                testing::ElementsAre(1, 1));
    EXPECT_FALSE(layer->CreateCallMessage(CallMessageMode::Flow));
}

TEST_F(TdmLayerTest, IsupStartsOnIamAndEndsOnRlcOnly) {
    const Handle<CLayer> iam = DecodeSs7(test::IsupIam(5, "5552000", "5551000"));
    EXPECT_EQ(iam->GetName(), "MTP2->MSU->ISUP->IAM");
    EXPECT_THAT(Counts(*iam, {TrafficCounter::Ss7Packets, TrafficCounter::Ss7Msu, TrafficCounter::Ss7IsupIam,
                              TrafficCounter::Ss7Lssu}),
                testing::ElementsAre(1, 1, 1, 0));
    for (const Id criterion : {Id::Ss7Frames, Id::Ss7MsuFrames, Id::IsupFrames, Id::IsupIam}) {
        EXPECT_TRUE(iam->Match(CTsqEvent(criterion))) << static_cast<int>(criterion);
    }
    EXPECT_TRUE(iam->Match(CTsqEvent(Id::IsupCic, "5")));
    EXPECT_TRUE(iam->Match(CTsqEvent(Id::IsupCalledPartyNumber, "5552000")));
    EXPECT_TRUE(iam->Match(CTsqEvent(Id::Ss7Opc, "0.0.1")));
    EXPECT_TRUE(iam->Match(CTsqEvent(Id::Ss7Dpc, "0.0.2")));
    EXPECT_EQ(iam->GetSourceAddress(), "0.0.1");
    const Handle<CCallMessage> start = iam->CreateCallMessage(CallMessageMode::Flow);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->kind, CallMessageKind::Isup);
    EXPECT_EQ(start->callId, "5");
    EXPECT_EQ(start->summary, "IAM");
    EXPECT_TRUE(start->startsCall);
    EXPECT_EQ(start->callingParty, "5551000");

    const Handle<CLayer> release = DecodeSs7(test::IsupRelease(5, 16));
    EXPECT_TRUE(release->Match(CTsqEvent(Id::IsupReleaseCause, "16")));
    EXPECT_EQ(Counts(*release, {TrafficCounter::Ss7IsupRelease}).front(), 1u);
    EXPECT_FALSE(release->CreateCallMessage(CallMessageMode::Flow)->endsCall);
    const Handle<CLayer> complete = DecodeSs7(test::IsupWithoutParameters(5, 0x10));
    EXPECT_TRUE(complete->CreateCallMessage(CallMessageMode::Flow)->endsCall);
    EXPECT_EQ(Counts(*complete, {TrafficCounter::Ss7IsupReleaseComplete}).front(), 1u);

    const std::string details = iam->DecodeDetails();
    EXPECT_THAT(details, testing::HasSubstr("CIC: 5"));
    EXPECT_THAT(details, testing::HasSubstr("Digits: 5552000"));

    const Handle<CLayer> copy = ReadBack(*iam);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->Match(CTsqEvent(Id::IsupCalledPartyNumber, "5552000")));
    EXPECT_EQ(copy->DecodeDetails(), details);
    EXPECT_EQ(copy->CreateCallMessage(CallMessageMode::Flow)->callId, "5");
}

TEST_F(TdmLayerTest, OtherUserPartsAndLinkStatus) {
    const Handle<CLayer> tup = DecodeSs7(test::TupIam(0x12, "12345"), 4);
    EXPECT_TRUE(tup->Match(CTsqEvent(Id::TupIam)));
    EXPECT_TRUE(tup->Match(CTsqEvent(Id::TupAddressSignal, "12345")));
    EXPECT_EQ(Counts(*tup, {TrafficCounter::Ss7TupIam}).front(), 1u);
    EXPECT_FALSE(tup->CreateCallMessage(CallMessageMode::Flow));

    const Handle<CLayer> management = DecodeSs7(test::FromHex("11 00"), 0);
    EXPECT_TRUE(management->Match(CTsqEvent(Id::Ss7SnmFrames)));
    EXPECT_EQ(Counts(*management, {TrafficCounter::Ss7Snm}).front(), 1u);
    const Handle<CLayer> test = DecodeSs7(test::FromHex("11 10 AA"), 2);
    EXPECT_TRUE(test->Match(CTsqEvent(Id::Ss7MtnsFrames)));
    EXPECT_EQ(Counts(*test, {TrafficCounter::Ss7Mtns}).front(), 1u);

    const Handle<CLayer> status =
        DecodeTdm(test::Mtp2Lssu(1), static_cast<std::uint32_t>(TdmLinkSubtype::Mtp2));
    EXPECT_TRUE(status->Match(CTsqEvent(Id::Ss7LssuFrames)));
    EXPECT_FALSE(status->Match(CTsqEvent(Id::Ss7MsuFrames)));
    EXPECT_THAT(Counts(*status, {TrafficCounter::Ss7Packets, TrafficCounter::Ss7Lssu}),
                testing::ElementsAre(1, 1));
    EXPECT_EQ(status->GetSourceAddress(), "");
}

DecodedField Record(FieldId id, std::uint32_t value = 0) {
    return {id, value, 0, {}};
}

TEST(Ss7Builder, PointCodesNumbersAndRecordsOutOfPlace) {
    std::vector<DecodedField> fields = {
        Record(FieldId::IsupMessageType, 1),  // before its MSU: passed over
        Record(FieldId::Ss7Msu),
        Record(FieldId::OriginatingPointCode, 0x030201),
        Record(FieldId::DestinationPointCodePart, 3),
        Record(FieldId::DestinationPointCodePart, 2),
        Record(FieldId::DestinationPointCodePart, 1),
        Record(FieldId::IsupCircuit, 9),  // before the user part: passed over
        Record(FieldId::Ss7UserPart, 5),
        Record(FieldId::IsupMessageType, 1),
    };
    for (int digit = 0; digit < 40; ++digit) {
        fields.push_back(Record(FieldId::IsupCallingDigit, digit % 10));
    }
    fields.push_back(Record(FieldId::IsupCalledDigit, 0x0B));
    fields.push_back(Record(FieldId::IsupCalledDigit, 0x0F));
    const Handle<CTdmLayer> layer = BuildSs7Layer(fields);
    const CSs7MsuInfo* msu = layer->GetSs7()->GetMsu();
    ASSERT_TRUE(msu);
    EXPECT_EQ(msu->GetOriginatingPointCode(), "1.2.3");
    EXPECT_EQ(msu->GetDestinationPointCode(), "1.2.3");
    ASSERT_TRUE(msu->GetIsup());
    EXPECT_EQ(msu->GetIsup()->GetCircuit(), 0);
    EXPECT_EQ(msu->GetIsup()->GetCallingNumber(), "01234567890123456789012345678901234");
    EXPECT_EQ(msu->GetIsup()->GetCalledNumber(), "BF");
}

TEST_F(TdmLayerTest, BackhauledQ931IsAnIsdnMessageButNotTcp) {
    engine_.SetPortProtocol(2428, PortProtocolId::IsdnBackhaul, TransportCode::Tcp);
    test::TcpConnection connection({"10.0.0.1", 13355}, {"10.0.0.2", 2428});
    const Packet message = test::PacketWriter()
                               .Add(test::FromHex("00 04 00 00 00 11 80 00 00 01"))
                               .U16(kSetup.size())
                               .Add(kSetup)
                               .Get();
    std::vector<Handle<CLayer>> layers =
        engine_.DecodeFrame(std::make_unique<CEthFrame>(connection.FromClient(message), FrameTime{100, 0}));
    ASSERT_EQ(layers.size(), 1u);
    const Handle<CLayer>& layer = layers.front();
    EXPECT_EQ(layer->GetTypeId(), LayerTypeId::Q931);
    EXPECT_EQ(layer->GetTransportType(), LayerTypeId::Q931);
    EXPECT_TRUE(layer->IsStreamTransport());
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnQ931Frames)));
    EXPECT_TRUE(layer->Match(CTsqEvent(Id::IsdnSetup)));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::TcpPackets)));
    EXPECT_FALSE(layer->Match(CTsqEvent(Id::TcpDestinationPort, "2428")));
    EXPECT_THAT(
        Counts(*layer, {TrafficCounter::IsdnPackets, TrafficCounter::IsdnSetup, TrafficCounter::TcpPackets}),
        testing::ElementsAre(0, 1, 1));
    const Handle<CCallMessage> call = layer->CreateCallMessage(CallMessageMode::Flow);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->summary, "Q.931->Setup");
    EXPECT_EQ(call->callId, "258");
    EXPECT_TRUE(call->startsCall);

    engine_.SetPortProtocol(2428, PortProtocolId::QsigBackhaul, TransportCode::Tcp);
    layers =
        engine_.DecodeFrame(std::make_unique<CEthFrame>(connection.FromClient(message), FrameTime{101, 0}));
    const auto& qsig = dynamic_cast<const CQ931Layer&>(*layers.front());
    EXPECT_FALSE(qsig.GetQ931());
    ASSERT_TRUE(qsig.GetQsig());
    const Handle<CLayer> copy = ReadBack(qsig);
    const auto* read = dynamic_cast<const CQ931Layer*>(copy.Get());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->GetQ931());
    ASSERT_TRUE(read->GetQsig());
    EXPECT_EQ(read->GetQsig()->GetCallReference(), 258);
    EXPECT_EQ(read->GetQsig()->GetChannel(), 7);
    EXPECT_EQ(read->GetQsig()->GetCalledNumber(), "5552000");
    EXPECT_EQ(read->GetEndpoints().destinationPort, 2428);
}

TEST_F(TdmLayerTest, CorvomuxLinesBecomeLayersOfTheirOwn) {
    engine_.SetPortProtocol(7000, PortProtocolId::Corvomux, TransportCode::Tcp);
    test::TcpConnection connection({"10.0.0.1", 40000}, {"10.0.0.2", 7000});
    std::vector<Handle<CLayer>> layers = engine_.DecodeFrame(
        std::make_unique<CEthFrame>(connection.FromClient("msg=Invite ctx=42\nctx=42\nmsg=By"), FrameTime{}));
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->GetTypeId(), LayerTypeId::Tcp);
    EXPECT_EQ(layers[1]->GetName(), "Corvomux->Invite");
    EXPECT_EQ(layers[2]->GetName(), "Corvomux->Response");
    EXPECT_TRUE(layers[1]->Match(CTsqEvent(Id::CorvomuxContextId, "42")));
    EXPECT_TRUE(layers[1]->Match(CTsqEvent(Id::TcpPackets)));
    const Handle<CCallMessage> invite = layers[1]->CreateCallMessage(CallMessageMode::Flow);
    Handle<CCallMessage> answer = layers[2]->CreateCallMessage(CallMessageMode::Flow);
    EXPECT_EQ(invite->kind, CallMessageKind::Corvomux);
    EXPECT_EQ(invite->callId, "42");
    EXPECT_TRUE(answer->IsSameCall(*invite));

    layers = engine_.DecodeFrame(std::make_unique<CEthFrame>(connection.FromClient("e\n"), FrameTime{}));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1]->GetName(), "Corvomux->Bye");
    EXPECT_EQ(layers[1]->CreateCallMessage(CallMessageMode::Flow)->callId, "");

    const Handle<CLayer> copy = ReadBack(*layers[1]);
    ASSERT_TRUE(dynamic_cast<const CCorvomuxLayer*>(copy.Get()));
    EXPECT_EQ(copy->GetName(), "Corvomux->Bye");
    EXPECT_TRUE(ReadBack(*layers[0])->Match(CTsqEvent(Id::TcpPackets)));

    // An empty name is no name.
    layers =
        engine_.DecodeFrame(std::make_unique<CEthFrame>(connection.FromClient("msg= ctx=7\n"), FrameTime{}));
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1]->GetName(), "Corvomux->Response");
}

// Every text that a criterion asks for comes back from the cache, on a D channel and over TCP.
TEST_F(TdmLayerTest, PartyTextsSurviveTheCache) {
    const Packet setup =
        test::Q931Message(0x8102, 0x05,
                          {test::NumberElement(0x6C, "5551000"), test::NumberElement(0x70, "5552000"),
                           test::PacketWriter().U8(0x6D).U8(3).U8(0xA0).U8(0x12).U8(0x3F).Get(),
                           test::PacketWriter().U8(0x71).U8(4).U8(0x80).U8(0x50).Add("99").Get(),
                           test::NumberElement(0x4C, "77"),
                           test::PacketWriter().U8(0x4D).U8(3).U8(0xA0).U8(0xAB).U8(0xCD).Get()});
    struct Case {
        std::uint32_t subtype;
        Id calling, called, connected;
    };
    for (const Case& test : {Case{0, Id::IsdnCallingPartySubaddress, Id::IsdnCalledPartySubaddress, {}},
                             Case{0x105, Id::QsigCallingPartySubaddress, Id::QsigCalledPartySubaddress,
                                  Id::QsigConnectedSubaddress}}) {
        const Handle<CLayer> layer = DecodeTdm(test::LapdInformation(setup), test.subtype);
        for (const Handle<CLayer>& each : {layer, ReadBack(*layer)}) {
            ASSERT_TRUE(each);
            EXPECT_TRUE(each->Match(CTsqEvent(test.calling, "123F"))) << test.subtype;
            EXPECT_TRUE(each->Match(CTsqEvent(test.called, "99"))) << test.subtype;
            EXPECT_EQ(each->CreateCallMessage(CallMessageMode::Flow)->callId, "258");
            if (test.subtype != 0) {
                EXPECT_TRUE(each->Match(CTsqEvent(test.connected, "ABCD")));
            }
        }
    }

    engine_.SetPortProtocol(7000, PortProtocolId::Corvomux, TransportCode::Tcp);
    test::TcpConnection connection({"10.0.0.1", 40000}, {"10.0.0.2", 7000});
    const std::vector<Handle<CLayer>> layers = engine_.DecodeFrame(
        std::make_unique<CEthFrame>(connection.FromClient("msg=Invite ctx=42\n"), FrameTime{}));
    ASSERT_EQ(layers.size(), 2u);
    const Handle<CLayer> copy = ReadBack(*layers[1]);
    EXPECT_TRUE(copy->Match(CTsqEvent(Id::CorvomuxContextId, "42")));
    EXPECT_EQ(copy->CreateCallMessage(CallMessageMode::Flow)->callId, "42");
}

}  // namespace
}  // namespace tamsor
