// MEGACO messages as the decoder records them, in long and in compact tokens.
#include <gmock/gmock.h>

#include <filesystem>

#include "libs/decode/decoder.h"
#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/megaco_messages.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor::decode {
namespace {

using test::Host;
using test::Packet;
using test::UdpFrame;
using testing::HasSubstr;

const Host kController{"10.0.0.1", 2944};
const Host kGateway{"10.0.0.2", 2944};

// The Local body leaves address and port open with $, the Remote body gives real ones, and the
// list in brackets holds a comma that must not split it.
constexpr std::string_view kAdd =
    "MEGACO/1 [10.0.0.1]:2944\r\n"
    "Transaction = 10 {\r\n"
    "  Context = $ {\r\n"
    "    Add = tdm/1, ; the trunk\r\n"
    "    Add = $ {\r\n"
    "      Media { Stream = 1 { LocalControl { Mode = ReceiveOnly, ctyp/calltyp = [FAX, TEXT] },\r\n"
    "        Local {\r\n"
    "v=0\r\n"
    "c=IN IP4 $\r\n"
    "m=audio $ RTP/AVP 0\r\n"
    "        },\r\n"
    "        Remote {\r\n"
    "v=0\r\n"
    "c=IN IP4 10.0.0.7\r\n"
    "m=audio 3456 RTP/AVP 0 96\r\n"
    "a=rtpmap:96 G726-32/8000\r\n"
    "        } } }\r\n"
    "    }\r\n"
    "  }\r\n"
    "}\r\n";

// The reply, in compact tokens, with an error behind the context's last command.
constexpr std::string_view kCompactReply =
    "!/1 [10.0.0.2]:2944\n"
    "P=10{C=5{A=tdm/1,A=rtp/7{M{O{RV=ON,RG=OFF},L{\n"
    "v=0\n"
    "c=IN IP4 10.0.0.2\n"
    "m=audio 4000 RTP/AVP 0\n"
    "}}},MF=tdm/1,ER=501{\"Not implemented\"}}}\n";

constexpr std::string_view kPendingAndAck =
    "MEGACO/1 <gw.example.net>\n"
    "Pending = 11 { }\n"
    "TransactionResponseAck { 9, 12-14 }\n";

constexpr std::string_view kMessageError = "MEGACO/1 [10.0.0.2]:2944 Error = 402 { \"Unauthorized\" }";

using Record = std::pair<FieldId, std::string>;
using Records = std::vector<Record>;

// The records behind the protocol's own, with texts, or numbers where there is no text.
Records MegacoRecords(DecodedFields fields) {
    Records records;
    // Latches at the Megaco record, so the addresses and ports of the lower layers drop out; a
    // frame not recorded as Megaco gives an empty list.
    bool seen = false;
    for (const DecodedField& field : fields) {
        seen = seen || field.id == FieldId::Megaco;
        if (seen && field.id != FieldId::Megaco) {
            // The text is copied, so the list stays valid after the next Decode. A marker without
            // text whose number is zero comes out as "0", which is what Id builds.
            records.emplace_back(field.id,
                                 field.text.empty() ? std::to_string(field.value) : std::string(field.text));
        }
    }
    return records;
}

class MegacoDecode : public testing::Test {
protected:
    DecodeResult Decode(std::string_view text) {
        // Kept in a member so that the bytes outlive the call and Describe shows the message
        // decoded last.
        frame_ = UdpFrame(kController, kGateway, text);
        return decoder_.Decode("ETH", frame_, 0);
    }
    std::string Describe() const {
        // The qualified name is needed because this member hides the free function. Protocol and
        // transport are given outright, so the text does not depend on what the decoder
        // recognised.
        return decode::Describe("ETH", frame_, PortProtocolId::Megaco, TransportCode::Udp).text;
    }

    // Answers nothing: only the default ports and the look of the payload decide.
    test::PortAnswers callbacks_;
    // Built from callbacks_, which must therefore be declared before it. Each test gets a fixture
    // of its own, so no decoder state passes from one test to the next.
    Decoder decoder_{callbacks_};
    Packet frame_;
};

constexpr Record Value(std::string_view text) {
    return {FieldId::MegacoValue, std::string(text)};
}
Record Id(FieldId id) {
    return {id, "0"};
}

TEST_F(MegacoDecode, RequestRecordsItsTreeAndEachPortBehindItsAddress) {
    const DecodeResult result = Decode(kAdd);
    EXPECT_EQ(result.protocol, PortProtocolId::Megaco);
    EXPECT_FALSE(result.isMalformed);
    EXPECT_EQ(MegacoRecords(result.fields),
              (Records{Id(FieldId::MegacoRequest), Id(FieldId::MegacoTransactionId), Value("10"),
                       Id(FieldId::MegacoContextId), Value("$"), Id(FieldId::MegacoAdd),
                       Id(FieldId::MegacoTerminationId), Value("tdm/1"), Id(FieldId::MegacoAdd),
                       Id(FieldId::MegacoTerminationId), Value("$"), Record{FieldId::MediaAddress, "$"},
                       Record{FieldId::MediaPort, "$"}, Record{FieldId::MediaAddress, "10.0.0.7"},
                       Record{FieldId::MediaPort, "3456"}, Record{FieldId::MappedPayloadType, "96"},
                       Record{FieldId::MappedEncoding, "130"}, Record{FieldId::MappedClockRate, "8000"}}));
    const std::string text = Describe();
    // Mode and ctyp/calltyp have no record above, so the decode text is the place where they can
    // be checked.
    for (const std::string_view line : {"Version: MEGACO/1", "Message identifier: [10.0.0.1]:2944",
                                        "Transaction: 10", "Context: $", "Add: tdm/1", "Mode: ReceiveOnly",
                                        "ctyp/calltyp: [FAX, TEXT]\n", "Connection (c): IN IP4 10.0.0.7"}) {
        EXPECT_THAT(text, HasSubstr(line));
    }
    // A list split at its comma would put TEXT on a line of its own.
    EXPECT_THAT(text, testing::Not(HasSubstr("|  TEXT")));
}

TEST_F(MegacoDecode, CompactTokensGiveTheSameRecordsAsLongOnes) {
    const DecodeResult result = Decode(kCompactReply);
    EXPECT_FALSE(result.isMalformed);
    // M inside the second Add opens its media, while MF is the Modify command. The error stands
    // inside the context behind its commands, so its records come last.
    EXPECT_EQ(
        MegacoRecords(result.fields),
        (Records{Id(FieldId::MegacoReply), Id(FieldId::MegacoTransactionId), Value("10"),
                 Id(FieldId::MegacoContextId), Value("5"), Id(FieldId::MegacoAdd),
                 Id(FieldId::MegacoTerminationId), Value("tdm/1"), Id(FieldId::MegacoAdd),
                 Id(FieldId::MegacoTerminationId), Value("rtp/7"), Record{FieldId::MediaAddress, "10.0.0.2"},
                 Record{FieldId::MediaPort, "4000"}, Id(FieldId::MegacoModify),
                 Id(FieldId::MegacoTerminationId), Value("tdm/1"), Id(FieldId::MegacoErrorCode), Value("501"),
                 Record{FieldId::MegacoErrorText, "Not implemented"}}));
    const std::string text = Describe();
    EXPECT_THAT(text, HasSubstr("Reply: 10"));
    EXPECT_THAT(text, HasSubstr("Modify: tdm/1"));
    EXPECT_THAT(text, HasSubstr("ReservedValue: ON"));
    EXPECT_THAT(text, HasSubstr("ReservedGroup: OFF"));
    EXPECT_THAT(text, HasSubstr("Reason: Not implemented"));
}

// The layer number of the first line that starts with `text`.
std::string LayerOf(const std::string& detail, std::string_view text) {
    // Finds the line's text, steps back to the "<" that opens its prefix, then takes what stands
    // between the last comma and the ">". For "<10, 2, 5>|  Add: tdm/1" that is "5". A line
    // starting with the text must exist.
    const std::size_t line = detail.rfind('<', detail.find(std::string(">|  ") + std::string(text)));
    const std::size_t layer = detail.rfind(", ", detail.find('>', line)) + 2;
    return detail.substr(layer, detail.find('>', line) - layer);
}

// tshark takes a NUL behind the text for no token; it stays out of the tree as padding.
TEST_F(MegacoDecode, NulBehindTheTextIsPaddingAndRepliesNestAsRequestsDo) {
    // Appending the character adds a real zero byte; the string literal "\0" would add nothing.
    const std::string reply = std::string(kCompactReply) + '\0';
    const DecodeResult result = Decode(reply);
    EXPECT_FALSE(result.isMalformed);
    EXPECT_EQ(MegacoRecords(result.fields), MegacoRecords(Decode(kCompactReply).fields));
    // The comparison above left the frame of kCompactReply in frame_, so the reply with the NUL is
    // decoded again before Describe.
    Decode(reply);
    const std::string text = Describe();
    EXPECT_THAT(text, HasSubstr("|  Padding (1 byte): 00\n"));
    EXPECT_THAT(text, testing::Not(HasSubstr("|  .\n")));
    // Commands are lines or groups inside their context, in a reply as in a request.
    EXPECT_EQ(LayerOf(text, "Modify: tdm/1"), LayerOf(text, "Context: 5"));
    EXPECT_EQ(LayerOf(text, "Add: tdm/1"), LayerOf(text, "Context: 5"));
    Decode(kAdd);
    const std::string request = Describe();
    EXPECT_EQ(LayerOf(request, "Add: tdm/1"), LayerOf(request, "Context: $"));
}

TEST_F(MegacoDecode, PendingAcknowledgementAndMessageError) {
    // The empty braces of Pending add nothing behind its transaction. Of the acknowledged list 9,
    // 12-14, the first number is recorded.
    EXPECT_EQ(MegacoRecords(Decode(kPendingAndAck).fields),
              (Records{Id(FieldId::MegacoPending), Id(FieldId::MegacoTransactionId), Value("11"),
                       Id(FieldId::MegacoResponseAck), Id(FieldId::MegacoTransactionId), Value("9")}));
    EXPECT_EQ(MegacoRecords(Decode(kMessageError).fields),
              (Records{Id(FieldId::MegacoErrorCode), Value("402"),
                       Record{FieldId::MegacoErrorText, "Unauthorized"}}));
}

TEST_F(MegacoDecode, DamageIsMarkedAndWhatCameBeforeIsKept) {
    // The text stops with three groups still open, yet the termination t1 was read by then and
    // must stay in the records.
    const DecodeResult result =
        Decode("MEGACO/1 [10.0.0.1]:2944\nTransaction = 10 { Context = 5 { Add = t1 ");
    EXPECT_TRUE(result.isMalformed);
    EXPECT_THAT(MegacoRecords(result.fields), testing::Contains(Value("t1")));
    // A thousand nested groups, none of them closed: the decode has to return and report the
    // damage, however deep the nesting goes.
    std::string deep = "MEGACO/1 x\nT=1{C=1{A=t";
    for (int level = 0; level < 1000; ++level) {
        deep += "{M";
    }
    EXPECT_TRUE(Decode(deep).isMalformed);
}

// The request of kAdd, in the binary encoding.
Packet BinaryAdd() {
    // The first number of a command selects its kind: 0 comes back as Add, and 2 in BinaryReply as
    // Modify. Termination ids are raw octets, and the session lines are given without their "c=",
    // "m=" and "a=" prefixes.
    return test::BinaryMegacoRequest(
        10, {{test::kMegacoChooseContext,
              {{0, {0x01}},
               {0, {0x00, 0x02}, "IN IP4 10.0.0.7", "audio 3456 RTP/AVP 0 96", "rtpmap:96 G726-32/8000"}}}});
}

Packet BinaryReply() {
    return test::BinaryMegacoReply(10, {{5, {{0, {0x01}}, {2, {0x02}}}, 501}});
}

TEST_F(MegacoDecode, BinaryMessageRecordsNumbersAndRawTerminations) {
    const Packet add = BinaryAdd();
    const DecodeResult request = Decode(AsText(add));
    EXPECT_FALSE(request.isMalformed);
    using namespace std::string_literals;
    // The choose context is recorded as its number, 4294967294 (0xFFFFFFFE), where the text
    // encoding gives "$". The s suffix on the second termination is needed: a plain literal would
    // end at its leading zero byte and give an empty value.
    EXPECT_EQ(MegacoRecords(request.fields),
              (Records{Id(FieldId::MegacoBinary), Id(FieldId::MegacoRequest),
                       Id(FieldId::MegacoTransactionId), Value("10"), Id(FieldId::MegacoContextId),
                       Value("4294967294"), Id(FieldId::MegacoAdd), Id(FieldId::MegacoTerminationId),
                       Value("\x01"), Id(FieldId::MegacoAdd), Id(FieldId::MegacoTerminationId),
                       Value("\x00\x02"s), Record{FieldId::MediaAddress, "10.0.0.7"},
                       Record{FieldId::MediaPort, "3456"}, Record{FieldId::MappedPayloadType, "96"},
                       Record{FieldId::MappedEncoding, "130"}, Record{FieldId::MappedClockRate, "8000"}}));
    const std::string text = Describe();
    for (const std::string_view line :
         {"Transaction request", "Transaction ID: 10", "Context ID: 4294967294 (CHOOSE ($))", "Add request",
          "Termination ID: 0002", "c=IN IP4 10.0.0.7"}) {
        EXPECT_THAT(text, HasSubstr(line));
    }
    const Packet reply = BinaryReply();
    const DecodeResult answer = Decode(AsText(reply));
    EXPECT_FALSE(answer.isMalformed);
    // The error records come before the commands here, unlike in the text reply, where the error
    // is written behind them.
    EXPECT_EQ(MegacoRecords(answer.fields),
              (Records{Id(FieldId::MegacoBinary), Id(FieldId::MegacoReply), Id(FieldId::MegacoTransactionId),
                       Value("10"), Id(FieldId::MegacoContextId), Value("5"), Id(FieldId::MegacoErrorCode),
                       Value("501"), Record{FieldId::MegacoErrorText, "Error"}, Id(FieldId::MegacoAdd),
                       Id(FieldId::MegacoTerminationId), Value("\x01"), Id(FieldId::MegacoModify),
                       Id(FieldId::MegacoTerminationId), Value("\x02")}));
}

TEST_F(MegacoDecode, SurvivesEveryPrefixAndEveryCorruptedByte) {
    // Named packets, because the loop below holds views of their bytes; views of temporaries would
    // dangle.
    const Packet binaryAdd = BinaryAdd();
    const Packet binaryReply = BinaryReply();
    for (const std::string_view message :
         {kAdd, kCompactReply, kPendingAndAck, kMessageError, AsText(binaryAdd), AsText(binaryReply)}) {
        const Packet whole = UdpFrame(kController, kGateway, message);
        // The message is the tail of the frame, so this is the offset of its first byte. The
        // headers are kept unchanged in the shortened frames, which therefore still state the full
        // length.
        const std::size_t headers = whole.size() - message.size();
        std::vector<Packet> frames;
        for (std::size_t length = headers; length <= whole.size(); ++length) {
            frames.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        }
        for (std::size_t index = headers; index < whole.size(); ++index) {
            for (const std::uint8_t value : {0x00, 0x22, 0x30, 0x7B, 0x7D, 0x81, 0xFF}) {
                Packet damaged = whole;
                damaged[index] = value;
                frames.push_back(std::move(damaged));
            }
        }
        for (const Packet& frame : frames) {
            // Nothing is checked beyond the return of both calls. One decoder takes all the
            // frames, so whatever state a damaged frame leaves behind meets the next one.
            decoder_.Decode("ETH", frame, 0);
            decode::Describe("ETH", frame, PortProtocolId::Megaco, TransportCode::Udp);
        }
    }
}

// The example messages decode without fault, and each shows its transactions.
TEST_F(MegacoDecode, ExampleMessagesDecodeCleanly) {
    SKIP_WITHOUT_CAPTURES();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::RealCapture("megaco/messages"))) {
        const std::string text = test::ReadFile(entry.path());
        const DecodeResult result = Decode(text);
        EXPECT_FALSE(result.isMalformed) << entry.path();
        // Segment replies are no transactions.
        if (text.find("Segment =") == std::string::npos) {
            // More than one record means that something follows the first, such as the
            // transaction's id behind its kind.
            EXPECT_GT(MegacoRecords(result.fields).size(), 1U) << entry.path();
        }
        ++count;
    }
    // Guards against a directory with few or no files, for which the loop would check next to
    // nothing and pass.
    EXPECT_GT(count, 50);
}

}  // namespace
}  // namespace tamsor::decode
