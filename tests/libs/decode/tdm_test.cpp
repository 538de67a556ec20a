// Q.921, SS7 signal units with their user parts, Q.931 backhauled over TCP, Corvomux lines and ISUP
// in SIP-T bodies.
#include <gmock/gmock.h>

#include "libs/decode/q921/lapd.h"
#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/packets/tdm_packets.h"

namespace tamsor::test {
namespace {

using decode::TdmMode;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr std::uint32_t ModeOf(TdmMode mode) {
    return static_cast<std::uint32_t>(mode);
}

// Each call sets up its own DecodedFrames, so nothing left by an earlier frame can sway the
// result. The frame must give exactly one Decoded.
Decoded DecodeOne(const Packet& frame, std::string_view linkType, TdmMode mode) {
    DecodedFrames frames;
    std::vector<Decoded> decodes = frames.Decode(frame, linkType, 0, ModeOf(mode));
    EXPECT_EQ(decodes.size(), 1u);
    return decodes.front();
}

// A missing field reads as "(none)", so the comparison fails with that text and the empty optional
// is not read.
std::string TextOf(const Decoded& decoded, FieldId id) {
    const std::optional<Field> field = decoded.Find(id);
    return field ? field->text : std::string("(none)");
}

// Each value is one digit; its low four bits index the sixteen characters, so 11 gives B and the
// index stays inside the string.
std::string DigitsOf(const Decoded& decoded, FieldId id) {
    std::string digits;
    for (const std::uint32_t digit : decoded.ValuesOf(id)) {
        digits += "0123456789ABCDEF"[digit & 0x0F];
    }
    return digits;
}

// One SETUP for the Q.921 and backhaul tests. The channel element's last octet, 0x87, is channel 7
// under a set top bit.
const Packet kSetup = Q931Message(0x1234, 0x05,
                                  {NumberElement(0x6C, "5551000"), NumberElement(0x70, "5552000"),
                                   PacketWriter().U8(0x18).U8(3).U8(0xA9).U8(0x83).U8(0x87).Get()},
                                  true);

TEST(Q921, InformationFrameCarriesQ931OrQsigByMode) {
    // The same frame is decoded twice and only the mode differs, so the mode alone must turn Q.931
    // into QSIG, in the summary and in the first field's id.
    const Decoded isdn = DecodeOne(LapdInformation(kSetup), "Q.921", TdmMode::Q921);
    EXPECT_EQ(isdn.summary, "Q.921->Q.931->Setup");
    ASSERT_FALSE(isdn.fields.empty());
    EXPECT_EQ(isdn.fields.front().id, FieldId::Q931);
    // The flag of the call reference tells only the direction.
    EXPECT_THAT(isdn.ValuesOf(FieldId::Q931CallReference), ElementsAre(0x1234));
    EXPECT_THAT(isdn.ValuesOf(FieldId::Q931MessageType), ElementsAre(5));
    EXPECT_THAT(isdn.ValuesOf(FieldId::Q931Channel), ElementsAre(7));
    EXPECT_EQ(TextOf(isdn, FieldId::Q931CallingNumber), "5551000");
    EXPECT_EQ(TextOf(isdn, FieldId::Q931CalledNumber), "5552000");
    EXPECT_THAT(isdn.Describe(), HasSubstr("SAPI: Call control (0)"));

    const Decoded qsig = DecodeOne(LapdInformation(kSetup), "Q.921", TdmMode::Q921Qsig);
    EXPECT_EQ(qsig.summary, "Q.921->QSIG->Setup");
    EXPECT_EQ(qsig.fields.front().id, FieldId::Qsig);
    EXPECT_THAT(qsig.Describe(), HasSubstr("QSIG"));
}

TEST(Q921, FramesWithoutAMessageSayWhatTheyAre) {
    struct Case {
        Packet frame;
        std::string summary;
    };
    // The lone octet 02 ends inside the two-octet address, before any control field, so its
    // summary stops at the link layer. The identity request has content, but it is link management
    // and not a call message.
    const Case cases[] = {
        {LapdReceiveReady(), "Q.921->RR"},
        {FromHex("02 01 7F"), "Q.921->SABME"},
        {FromHex("FE FF 03 0F 12 34 01 FF"), "Q.921->UI->Identity request"},
        {FromHex("02"), "Q.921"},
    };
    for (const Case& test : cases) {
        const Decoded decoded = DecodeOne(test.frame, "Q.921", TdmMode::Q921);
        EXPECT_EQ(decoded.summary, test.summary);
        EXPECT_THAT(decoded.Ids(), ElementsAre(FieldId::Q921WithoutMessage)) << test.summary;
    }
}

TEST(Mtp2, IsupInitialAddressOnCircuitFive) {
    const Decoded decoded = DecodeOne(
        Mtp2Msu(Ss7Label::Itu, 5, 1, 2, 9, IsupIam(5, "0483902899", "71375480")), "Q.703", TdmMode::Mtp2Itu);
    EXPECT_EQ(decoded.summary, "MTP2->MSU->ISUP->IAM");
    EXPECT_FALSE(decoded.isMalformed);
    EXPECT_THAT(decoded.ValuesOf(FieldId::Ss7UserPart), ElementsAre(5));
    EXPECT_THAT(decoded.ValuesOf(FieldId::IsupMessageType), ElementsAre(1));
    EXPECT_THAT(decoded.ValuesOf(FieldId::IsupCircuit), ElementsAre(5));
    EXPECT_EQ(DigitsOf(decoded, FieldId::IsupCalledDigit), "0483902899");
    EXPECT_EQ(DigitsOf(decoded, FieldId::IsupCallingDigit), "71375480");
    const std::string text = decoded.Describe();
    EXPECT_THAT(text, HasSubstr("CIC: 5"));
    EXPECT_THAT(text, HasSubstr("Digits: 0483902899"));
    EXPECT_THAT(text, HasSubstr("Calling party's category"));
}

// Q.763 3.9 c), as tshark reads the same octet: the bit forbids routing to an internal network number.
TEST(Isup, CalledNumberNamesItsInternalRoutingIndicator) {
    // Index from the start of the IAM: two octets of circuit, one of message type, five of fixed
    // parameters, two pointers, the number's length and its first octet make 12.
    constexpr std::size_t kCalledSecondOctet = 12;
    for (const auto& [octet, line] :
         {std::pair<std::uint8_t, std::string_view>{
              0x10, "Internal network number indicator: Routing to internal network number allowed (0)\n"},
          {0x90,
           "Internal network number indicator: Routing to internal network number not allowed (1)\n"}}) {
        Packet iam = IsupIam(14, "0483902899", "71375480");
        iam[kCalledSecondOctet] = octet;
        const Decoded decoded = DecodeOne(Mtp2Msu(Ss7Label::Itu, 5, 1, 2, 9, iam), "Q.703", TdmMode::Mtp2Itu);
        EXPECT_THAT(decoded.Describe(), HasSubstr(line));
        EXPECT_EQ(DigitsOf(decoded, FieldId::IsupCalledDigit), "0483902899");
    }
}

// The length of the routing label's heading, "<offset, length, layer>|  Routing label".
std::size_t RoutingLabelLength(const Decoded& decoded) {
    // Works on the printed tree: finds the heading, goes back to the bracket that opens its line
    // and reads the hexadecimal number after the first comma. With offset 0003 and length 0007 it
    // returns 7, as stoul stops at the second comma. The heading must be in the text.
    const std::string text = decoded.Describe();
    const std::size_t line = text.rfind('<', text.find(">|  Routing label"));
    return std::stoul(text.substr(text.find(", ", line) + 2), nullptr, 16);
}

// Each variant has its own label; the record names the point code's first part in its low byte.
TEST(Mtp2, RoutingLabelsOfTheFourVariants) {
    struct Case {
        TdmMode mode;
        Ss7Label label;
        std::uint32_t origin;
        std::uint32_t destination;
        // ITU 0x0A0B splits into 3, 8 and 3 bits as 1-65-3, recorded as 0x034101. Japanese 0x1234
        // splits into 5, 4 and 7 bits as 2-4-52, recorded as 0x340402. The 24-bit codes have their
        // octets reversed.
        std::uint32_t originRecord;
        // The bits of the circuit code that the variant uses: 0x3ABC stays whole under the 14 bits
        // of ANSI and becomes 0xABC under the 12 bits of the others.
        std::uint32_t circuitMask;
        std::size_t labelSize;  // Q.704 2.2 and T1.111.4: two point codes and the link selection
    };
    const Case cases[] = {
        {TdmMode::Mtp2Itu, Ss7Label::Itu, 0x0A0B, 0x0001, 0x034101, 0x0FFF, 4},
        {TdmMode::Mtp2Ansi, Ss7Label::Ansi, 0x030201, 0x010203, 0x010203, 0x3FFF, 7},
        {TdmMode::Mtp2China, Ss7Label::China, 0x030201, 0x010203, 0x010203, 0x0FFF, 7},
        {TdmMode::Mtp2Japan, Ss7Label::Japan, 0x1234, 0x0001, 0x340402, 0x0FFF, 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(ModeOf(test.mode));
        const Decoded decoded = DecodeOne(
            Mtp2Msu(test.label, 5, test.origin, test.destination, 3, IsupWithoutParameters(0x3ABC, 0x10)),
            test.mode == TdmMode::Mtp2Ansi ? "MTP2" : "Q.703", test.mode);
        EXPECT_EQ(decoded.summary, "MTP2->MSU->ISUP->RLC");
        EXPECT_THAT(decoded.ValuesOf(FieldId::OriginatingPointCode), ElementsAre(test.originRecord));
        EXPECT_THAT(decoded.ValuesOf(FieldId::IsupCircuit), ElementsAre(0x3ABC & test.circuitMask));
        // ITU packs 14 + 14 + 4 bits into 4 octets. Two 24-bit codes and an octet of link
        // selection make 7, two 16-bit codes and an octet make 5.
        EXPECT_EQ(RoutingLabelLength(decoded), test.labelSize);
    }
}

TEST(Mtp2, LinkStatusManagementAndTests) {
    struct Case {
        Packet unit;
        std::string summary;
        std::vector<FieldId> firstIds;
    };
    // The length octet tells the kind of unit: 0, as in the second case, is a fill-in unit, 1 or 2
    // a link status unit, more a message. In the last two cases the service indicator selects
    // management or testing.
    const Case cases[] = {
        {Mtp2Lssu(3), "MTP2->LSSU->SIOS", {FieldId::Ss7Lssu}},
        {FromHex("81 82 00"), "MTP2->FISU", {}},
        {Mtp2Msu(Ss7Label::Itu, 0, 1, 2, 0, FromHex("11 00")),
         "MTP2->MSU->SNM->COO",
         {FieldId::Ss7Msu, FieldId::Ss7UserPart}},
        {Mtp2Msu(Ss7Label::Itu, 1, 1, 2, 0, FromHex("11 20 AA BB")),
         "MTP2->MSU->MTN->SLTM",
         {FieldId::Ss7Msu, FieldId::Ss7UserPart}},
    };
    for (const Case& test : cases) {
        const Decoded decoded = DecodeOne(test.unit, "Q.703", TdmMode::Mtp2Itu);
        EXPECT_EQ(decoded.summary, test.summary);
        EXPECT_FALSE(decoded.isMalformed) << test.summary;
        std::vector<FieldId> ids = decoded.Ids();
        // Fields beyond the expected ones are cut off. Without std::min, resize would pad a list
        // that is too short with zero ids; this way it stays short and fails.
        ids.resize(std::min(ids.size(), test.firstIds.size()));
        EXPECT_EQ(ids, test.firstIds) << test.summary;
    }
}

TEST(Isup, AnsiInitialAddressHasItsOwnLayout) {
    const Decoded decoded =
        DecodeOne(Mtp2Msu(Ss7Label::Ansi, 5, 0x010203, 0x030201, 9, AnsiIsupIam(0x2005, "12345")), "MTP2",
                  TdmMode::Mtp2Ansi);
    EXPECT_EQ(decoded.summary, "MTP2->MSU->ISUP->IAM");
    EXPECT_FALSE(decoded.isMalformed);
    // 0x2005 needs the 14-bit circuit code of ANSI; cut to 12 bits it would read 5.
    EXPECT_THAT(decoded.ValuesOf(FieldId::IsupCircuit), ElementsAre(0x2005));
    // Five digits fill two and a half octets, and the unused half must not show up as a sixth
    // digit.
    EXPECT_EQ(DigitsOf(decoded, FieldId::IsupCalledDigit), "12345");
    EXPECT_THAT(decoded.Describe(), HasSubstr("User service information"));
}

TEST(Isup, ReleaseRecordsItsCause) {
    const Decoded decoded =
        DecodeOne(Mtp2Msu(Ss7Label::Itu, 5, 1, 2, 0, IsupRelease(7, 16)), "Q.703", TdmMode::Mtp2Itu);
    EXPECT_EQ(decoded.summary, "MTP2->MSU->ISUP->REL");
    EXPECT_THAT(decoded.ValuesOf(FieldId::ReleaseCause), ElementsAre(16));
    EXPECT_THAT(decoded.Describe(), HasSubstr("Normal call clearing"));
}

TEST(Tup, InitialAddressGivesCircuitAndSignals) {
    const Decoded decoded =
        DecodeOne(Mtp2Msu(Ss7Label::Itu, 4, 1, 2, 0x3, TupIam(0x12, "12345")), "Q.703", TdmMode::Mtp2Itu);
    EXPECT_EQ(decoded.summary, "MTP2->MSU->TUP->IAM");
    EXPECT_THAT(decoded.ValuesOf(FieldId::TupMessageType), ElementsAre(17));
    // The circuit comes from two arguments: the link selection 0x3 gives the low four bits and
    // 0x12 the eight above them, so 0x12 * 16 + 3 = 0x123.
    EXPECT_THAT(decoded.ValuesOf(FieldId::TupCircuit), ElementsAre(0x123));
    EXPECT_EQ(DigitsOf(decoded, FieldId::TupAddressDigit), "12345");
}

// The length counts the message alone, without the twelve octets in front of it, and so tells
// where the next message in the same segment begins.
Packet Backhauled(const Packet& message) {
    return PacketWriter()
        .Add(FromHex("00 04 00 00 00 11 80 00 00 01"))
        .U16(message.size())
        .Add(message)
        .Get();
}

TEST(Backhaul, MessagesBehindTheirHeaders) {
    DecodedFrames frames;
    frames.answers.ports[{2428, TransportCode::Tcp}] = PortProtocolId::IsdnBackhaul;
    TcpConnection connection({"10.0.0.1", 13355}, {"10.0.0.2", 2428});
    const Packet release = Q931Message(1, 0x5A, {CauseElement(16)});
    PacketWriter twoMessages;
    twoMessages.Add(Backhauled(kSetup)).Add(Backhauled(release));
    const std::vector<Decoded> decodes = frames.Decode(connection.FromClient(twoMessages.Get()));
    ASSERT_EQ(decodes.size(), 2u);
    EXPECT_THAT(decodes[0].Ids(), ::testing::Contains(FieldId::Q931OverTcp));
    EXPECT_THAT(decodes[0].ValuesOf(FieldId::Q931MessageType), ElementsAre(5));
    EXPECT_THAT(decodes[1].ValuesOf(FieldId::Q931MessageType), ElementsAre(0x5A));
    EXPECT_THAT(decodes[1].ValuesOf(FieldId::ReleaseCause), ElementsAre(16));
    // One octet of protocol discriminator, one of reference length, two of reference, one of type
    // and four of cause element make 9.
    EXPECT_THAT(decodes[1].Describe(), HasSubstr("Message length: 9"));

    // The answer for the port changes while the connection goes on, and the next segment must
    // follow the new one, so the choice may not be kept from the first segment.
    frames.answers.ports[{2428, TransportCode::Tcp}] = PortProtocolId::QsigBackhaul;
    const std::vector<Decoded> qsig = frames.Decode(connection.FromClient(Backhauled(release)));
    EXPECT_THAT(qsig.front().Ids(), ::testing::Contains(FieldId::QsigOverTcp));
}

TEST(Corvomux, EachLineIsAMessageAndAHalfLineWaits) {
    DecodedFrames frames;
    frames.answers.ports[{7000, TransportCode::Tcp}] = PortProtocolId::Corvomux;
    TcpConnection connection({"10.0.0.1", 40000}, {"10.0.0.2", 7000});
    // Two whole lines, one ending in CR LF and one in LF, then the start of a third that has to
    // wait. The lines are entries 1 and 2; entry 0 comes ahead of them.
    const std::vector<Decoded> first =
        frames.Decode(connection.FromClient("msg=Invite ctx=42 from=alice\r\nctx=42\nmsg=By"));
    ASSERT_EQ(first.size(), 3u);
    EXPECT_THAT(first[1].summary, EndsWith("->Corvomux->Invite"));
    EXPECT_EQ(TextOf(first[1], FieldId::CorvomuxContext), "42");
    EXPECT_THAT(first[1].Describe(), HasSubstr("from: alice"));
    // A line without msg= counts as a response and records no name.
    EXPECT_THAT(first[2].summary, EndsWith("->Corvomux->Response"));
    EXPECT_FALSE(first[2].Find(FieldId::CorvomuxName));

    // This completes the waiting text to "msg=Bye ctx=42", so it needs the same DecodedFrames and
    // connection as the call before.
    const std::vector<Decoded> second = frames.Decode(connection.FromClient("e ctx=42\n"));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_THAT(second[1].summary, EndsWith("->Corvomux->Bye"));
}

TEST(SipT, IsupBodyIsRecordedBehindTheMessage) {
    SipDialog dialog;
    dialog.contentType = "application/isup";
    Packet iam = IsupIam(0, "5552000", "5551000");
    // ISUP in a SIP body starts at the message type, so the two octets of circuit code are
    // dropped; left in, the first of them would be read as the type.
    const std::string body(iam.begin() + 2, iam.end());
    DecodedFrames frames;
    const std::vector<Decoded> decodes =
        frames.Decode(UdpFrame({"10.0.0.1", 5060}, {"10.0.0.2", 5060}, dialog.Request("INVITE", body)));
    ASSERT_EQ(decodes.size(), 1u);
    EXPECT_THAT(decodes[0].ValuesOf(FieldId::IsupMessageType), ElementsAre(1));
    EXPECT_EQ(DigitsOf(decodes[0], FieldId::IsupCalledDigit), "5552000");
    // The ISUP fields join the SIP message's record, but its summary does not name ISUP.
    EXPECT_THAT(decodes[0].summary, ::testing::Not(HasSubstr("ISUP")));
}

}  // namespace
}  // namespace tamsor::test
