// MGCP commands and responses, as the decoder records them and as its decode text shows them.
#include <gmock/gmock.h>

#include "libs/decode/decoder.h"
#include "libs/decode/text_scan.h"
#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/network_packets.h"

namespace tamsor::decode {
namespace {

using test::Host;
using test::Packet;
using test::UdpFrame;
using testing::HasSubstr;

const Host kAgent{"10.0.0.1", 2727};
const Host kGateway{"10.0.0.2", 2427};

constexpr std::string_view kCrcx =
    "CRCX 1204 aaln/1@gw.example.net MGCP 1.0\r\n"
    "C: A3C47F21456789F0\r\n"
    "L: p:10, a:PCMU\r\n"
    "M: recvonly\r\n"
    "Z: aaln/2@gw.example.net\r\n"
    "\r\n"
    "v=0\r\n"
    "c=IN IP4 10.0.0.7\r\n"
    "m=audio 3456 RTP/AVP 0 96\r\n"
    "a=rtpmap:96 G726-32/8000\r\n"
    "m=audio 3458 RTP/AVP 0\r\n";

// A line holding a lone dot separates the two messages of one datagram.
constexpr std::string_view kResponseAndRqnt =
    "200 1204 OK\r\n"
    "I: FDE234C8\r\n"
    "\r\n"
    "v=0\r\n"
    "c=IN IP4 10.0.0.9\r\n"
    "m=audio 4000 RTP/AVP 0\r\n"
    ".\r\n"
    "RQNT 1205 aaln/1@gw.example.net MGCP 1.0\r\n"
    "X: 0123456789AC\r\n"
    "R: l/hd(N)\r\n";

constexpr std::string_view kError = "510 1206 Unknown endpoint\n";

// A record as a test writes it: the id and the text, or the number when there is no text.
using Record = std::pair<FieldId, std::string>;

std::vector<Record> RecordsAfterPorts(DecodedFields fields) {
    std::vector<Record> records;
    for (const DecodedField& field : fields) {
        // Rests on the order of the FieldId values: addresses and ports must have ids up to
        // TcpDestinationPort, and the protocol's own fields must come after it. The Mgcp record
        // itself is kept.
        if (field.id > FieldId::TcpDestinationPort) {
            records.emplace_back(field.id,
                                 field.text.empty() ? std::to_string(field.value) : std::string(field.text));
        }
    }
    return records;
}

// Frames run from agent to gateway unless a test names other hosts. The decoder is built from
// callbacks_, so the members must keep this order; GoogleTest makes a new fixture for each test,
// with a decoder that has seen nothing.
class MgcpDecode : public testing::Test {
protected:
    DecodeResult Decode(std::string_view text, const Host& from = kAgent, const Host& to = kGateway) {
        frame_ = UdpFrame(from, to, text);
        return decoder_.Decode("ETH", frame_, 0);
    }

    // Answers nothing: only the default ports and the look of the payload decide.
    test::PortAnswers callbacks_;
    Decoder decoder_{callbacks_};
    Packet frame_;
};

TEST_F(MgcpDecode, CommandRecordsVerbIdsAndEachPortBehindItsAddress) {
    const DecodeResult result = Decode(kCrcx);
    EXPECT_EQ(result.protocol, PortProtocolId::Mgcp);
    EXPECT_EQ(result.summary, "ETH->IP->UDP->MGCP->CRCX");
    EXPECT_FALSE(result.isMalformed);
    EXPECT_EQ(RecordsAfterPorts(result.fields),
              (std::vector<Record>{{FieldId::Mgcp, "0"},
                                   {FieldId::MgcpCrcx, "0"},
                                   {FieldId::MgcpTransactionId, "1204"},
                                   {FieldId::MgcpEndpointId, "aaln/1@gw.example.net"},
                                   {FieldId::MgcpCallId, "A3C47F21456789F0"},
                                   {FieldId::MgcpSecondEndpointId, "aaln/2@gw.example.net"},
                                   {FieldId::MediaAddress, "10.0.0.7"},
                                   {FieldId::MediaPort, "3456"},
                                   {FieldId::MappedPayloadType, "96"},
                                   {FieldId::MappedEncoding, "130"},
                                   {FieldId::MappedClockRate, "8000"},
                                   {FieldId::MediaAddress, "10.0.0.7"},
                                   {FieldId::MediaPort, "3458"}}));
}

TEST_F(MgcpDecode, PiggybackedMessageBecomesAFrameOfItsOwn) {
    const DecodeResult first = Decode(kResponseAndRqnt);
    // The datagram's own result covers the first message alone; the command behind the dot is not
    // in its records.
    EXPECT_EQ(first.summary, "ETH->IP->UDP->MGCP->200 OK");
    EXPECT_EQ(RecordsAfterPorts(first.fields), (std::vector<Record>{{FieldId::Mgcp, "0"},
                                                                    {FieldId::MgcpResponse, "0"},
                                                                    {FieldId::MgcpResponseCode, "200"},
                                                                    {FieldId::MgcpTransactionId, "1204"},
                                                                    {FieldId::MgcpConnectionId, "FDE234C8"},
                                                                    {FieldId::MediaAddress, "10.0.0.9"},
                                                                    {FieldId::MediaPort, "4000"}}));
    // Taking removes the follow-up, so the second call finds nothing: one datagram with two
    // messages gives exactly one.
    std::optional<FollowUp> followUp = decoder_.TakeFollowUp();
    ASSERT_TRUE(followUp);
    EXPECT_FALSE(decoder_.TakeFollowUp());
    const std::vector<std::uint8_t> bytes = followUp->bytes;
    const DecodeResult second = decoder_.DecodeFollowUp(*followUp, bytes);
    EXPECT_THAT(std::string(second.summary), testing::EndsWith("MGCP->RQNT"));
    EXPECT_THAT(RecordsAfterPorts(second.fields),
                testing::Contains(Record{FieldId::MgcpTransactionId, "1205"}));
    // A follow-up brings its own link type, which Describe needs in place of "ETH".
    EXPECT_THAT(Describe(followUp->linkType, bytes, second.protocol, second.transport).text,
                HasSubstr("RequestedEvents (R): l/hd(N)"));
}

TEST_F(MgcpDecode, EitherPortAndEitherWayNamesTheProtocol) {
    // Both directions between the default ports, then a sender on port 5000, where the destination
    // port 2727 has to be enough.
    for (const auto& [from, to] : {std::pair(kAgent, kGateway), std::pair(kGateway, kAgent),
                                   std::pair(Host("10.0.0.3", 5000), kAgent)}) {
        EXPECT_EQ(Decode(kError, from, to).summary, "ETH->IP->UDP->MGCP->510 Unknown endpoint");
    }
}

TEST_F(MgcpDecode, DecodeTextNamesVerbParametersAndSessionDescription) {
    const DecodeResult result = Decode(kCrcx);
    const std::string text = Describe("ETH", frame_, result.protocol, result.transport).text;
    for (const std::string_view line :
         {"Verb: CRCX (CreateConnection)", "Transaction ID: 1204", "Endpoint: aaln/1@gw.example.net",
          "Version: MGCP 1.0", "CallId (C): A3C47F21456789F0", "ConnectionMode (M): recvonly",
          "Media (m): audio 3456 RTP/AVP 0 96"}) {
        EXPECT_THAT(text, HasSubstr(line));
    }
    // Called to put the response into frame_; its result is not needed.
    Decode(kError);
    EXPECT_THAT(Describe("ETH", frame_, PortProtocolId::Mgcp, TransportCode::Udp).text,
                HasSubstr("Response code: 510 (Permanent error)"));
}

TEST_F(MgcpDecode, DamagedMessagesAreMarkedAndKeepWhatCameBefore) {
    struct Case {
        std::string_view text;
        FieldId recorded;
    };
    // A verb with nothing behind it, a verb that is not known, and a parameter line without its
    // colon. Each must be flagged and still leave a record: the verb's own, or UnrecognisedMessage
    // for HELLO.
    for (const Case& damaged :
         {Case{"CRCX\r\n", FieldId::MgcpCrcx}, Case{"HELLO 1 x MGCP 1.0\r\n", FieldId::UnrecognisedMessage},
          Case{"NTFY 12 aaln/1@gw MGCP 1.0\r\nO\r\n", FieldId::MgcpNtfy}}) {
        const DecodeResult result = Decode(damaged.text);
        EXPECT_TRUE(result.isMalformed) << damaged.text;
        EXPECT_THAT(RecordsAfterPorts(result.fields), testing::Contains(testing::Key(damaged.recorded)))
            << damaged.text;
    }
}

// Over TCP nothing gives a message's length: the parameters end at an empty line, a session description
// at the next command or response line, and a message cut inside a line waits for the rest.
TEST(MgcpStream, MessagesAreCutWhereTheyEndWhateverTheSegments) {
    // The 200 line follows the session description at once, with no dot or empty line between, so
    // the response line itself has to end the description.
    const std::string request = std::string(kCrcx) + "200 1203 OK\r\nI: 7A\r\n\r\n";
    // The last message is a single line with no empty line behind it, and it still has to come out
    // as a message.
    const std::string responses = "200 1204 OK\r\n\r\n" + std::string(kError);
    // Falls between PC and MU, inside the line of the L parameter.
    const std::size_t cut = request.find("PCMU") + 2;
    struct Case {
        std::vector<std::string> segments;
        std::vector<std::string> owned;      // Summaries of the segments' own decodes.
        std::vector<std::string> followUps;  // In the order they came.
        std::vector<std::string> transactions;
    };
    // In the first case each segment starts with a whole message, which becomes its own decode,
    // and the second message comes as a follow-up: 1204 and 1203, then 1204 and 1206. In the
    // second case the first segment stops inside a line, so neither segment is a message by
    // itself; both messages come out as follow-ups once the rest has arrived.
    const Case cases[] = {
        {{request, responses},
         {"ETH->IP->TCP->MGCP->CRCX", "ETH->IP->TCP->MGCP->200 OK"},
         {"IP->TCP->MGCP->200 OK", "IP->TCP->MGCP->510 Unknown endpoint"},
         {"1204", "1203", "1204", "1206"}},
        {{request.substr(0, cut), request.substr(cut)},
         {"ETH->IP->TCP->Segment", "ETH->IP->TCP->Segment"},
         {"IP->TCP->MGCP->CRCX", "IP->TCP->MGCP->200 OK"},
         {"1204", "1203"}},
    };
    for (const Case& test : cases) {
        // New for each case, so that no stream state carries over from the one before.
        test::DecodedFrames frames;
        test::TcpConnection connection(kAgent, kGateway);
        std::vector<std::string> owned;
        std::vector<std::string> followUps;
        std::vector<std::string> transactions;
        for (const std::string& segment : test.segments) {
            const std::vector<test::Decoded> decodes = frames.Decode(connection.FromClient(segment));
            // The first entry is the segment's own decode; the entries behind it are the
            // follow-ups.
            owned.push_back(decodes.front().summary);
            for (std::size_t index = 0; index < decodes.size(); ++index) {
                if (index > 0) {
                    followUps.push_back(decodes[index].summary);
                }
                // Collected from both kinds, so a message decoded twice would show up as an extra
                // id.
                if (const auto transaction = decodes[index].Find(FieldId::MgcpTransactionId)) {
                    transactions.push_back(transaction->text);
                }
                EXPECT_FALSE(decodes[index].isMalformed) << decodes[index].summary;
            }
        }
        EXPECT_EQ(owned, test.owned);
        EXPECT_THAT(followUps, testing::ElementsAreArray(test.followUps));
        EXPECT_EQ(transactions, test.transactions);
    }
    // Wherever the stream is cut, both messages are found once; a cut inside a line loses nothing.
    for (std::size_t at = 1; at < request.size(); ++at) {
        test::DecodedFrames frames;
        test::TcpConnection connection(kAgent, kGateway);
        std::vector<test::Decoded> decodes = frames.Decode(connection.FromClient(request.substr(0, at)));
        for (test::Decoded& decoded : frames.Decode(connection.FromClient(request.substr(at)))) {
            decodes.push_back(std::move(decoded));
        }
        std::vector<std::string> transactions;
        std::vector<std::uint32_t> ports;
        for (const test::Decoded& decoded : decodes) {
            if (const auto transaction = decoded.Find(FieldId::MgcpTransactionId)) {
                transactions.push_back(transaction->text);
            }
            for (const test::Field& field : decoded.fields) {
                if (field.id == FieldId::MediaPort) {
                    ports.push_back(decode::LeadingDecimal(field.text));
                }
            }
        }
        // Exact and in order: a message lost or repeated would change the list.
        EXPECT_EQ(transactions, (std::vector<std::string>{"1204", "1203"})) << "cut at " << at;
        // A first part that ends with a line feed can read as a complete message, for example
        // after the line with port 3456, and the second media line then comes too late to belong
        // to it. Ports are therefore compared for cuts inside a line, which includes a cut between
        // the carriage return and the line feed.
        if (request[at - 1] != '\n') {
            EXPECT_EQ(ports, (std::vector<std::uint32_t>{3456, 3458})) << "cut at " << at;
        }
    }
}

// Every prefix and every single damaged byte of the messages must decode, in both kinds of decode.
TEST_F(MgcpDecode, SurvivesEveryPrefixAndEveryCorruptedByte) {
    for (const std::string_view message : {kCrcx, kResponseAndRqnt, kError}) {
        const Packet whole = UdpFrame(kAgent, kGateway, message);
        const std::size_t headers = whole.size() - message.size();
        std::vector<Packet> frames;
        for (std::size_t length = headers; length <= whole.size(); ++length) {
            frames.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        }
        for (std::size_t index = headers; index < whole.size(); ++index) {
            // Line feed, dot and colon are characters that the message syntax uses as separators.
            // With five values, a message of n bytes gives n + 1 prefixes and 5n damaged frames:
            // 27 and 130 for the 26 bytes of kError.
            for (const std::uint8_t value : {0x00, 0x0A, 0x2E, 0x3A, 0xFF}) {
                Packet damaged = whole;
                damaged[index] = value;
                frames.push_back(std::move(damaged));
            }
        }
        for (const Packet& frame : frames) {
            const DecodeResult result = decoder_.Decode("ETH", frame, 0);
            const PortProtocolId protocol = result.protocol;
            // Drains the follow-ups until none is left, so that each is decoded too and none waits
            // when the next frame comes.
            while (const std::optional<FollowUp> followUp = decoder_.TakeFollowUp()) {
                decoder_.DecodeFollowUp(*followUp, followUp->bytes);
            }
            // Uses the protocol this frame was taken for, since damage can change what the decoder
            // recognises.
            Describe("ETH", frame, protocol, TransportCode::Udp);
        }
    }
}

}  // namespace
}  // namespace tamsor::decode
