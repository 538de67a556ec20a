// H.225, RAS, H.245 and T.38 as real endpoints encode them: their records and the decode text that the
// engine reads back.
#include <gmock/gmock.h>

#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/h323_packets.h"

namespace tamsor::test {
namespace {

using enum FieldId;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

const Host kCaller("10.1.3.143", 32803);
const Host kGatekeeper("10.1.6.18", 1720);
const Host kH245Caller("10.1.3.143", 32804);
const Host kH245Callee("10.1.6.18", 1232);

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text of a line behind its range, without the decode tree's flag bytes.
std::string TextOf(const std::string& line) {
    std::string text = line.substr(line.find('|') + 3);
    while (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xF0) {
        text.pop_back();
    }
    return text;
}

TEST(H225Decode, SetupAndConnectGiveTheCallAndItsH245Channel) {
    DecodedFrames frames;
    TcpConnection connection(kCaller, kGatekeeper);
    // Both messages in one segment, then a TPKT header alone and the rest of its message.
    Packet both = H225Setup();
    const Packet connect = H225Connect();
    both.insert(both.end(), connect.begin(), connect.end());
    const std::vector<Decoded> first = frames.Decode(connection.FromClient(both));
    const std::vector<Decoded> header = frames.Decode(connection.FromClient(Bytes(connect).first(4)));
    const std::vector<Decoded> rest = frames.Decode(connection.FromClient(Bytes(connect).subspan(4)));

    std::vector<std::string> messages;
    for (const std::vector<Decoded>* decodes : {&first, &header, &rest}) {
        for (const Decoded& decoded : *decodes) {
            if (const std::optional<Field> type = decoded.Find(H225MessageType)) {
                messages.push_back(std::to_string(type->value) + " " + decoded.Find(H225CallId).value().text);
            }
        }
    }
    const std::string callId(kH225CallId);
    EXPECT_THAT(messages, ElementsAre("5 " + callId, "7 " + callId, "7 " + callId));

    const Decoded& setup = *std::find_if(
        first.begin(), first.end(), [](const Decoded& decoded) { return decoded.Find(H225MessageType); });
    // The engine finds the identifier two lines below the heading, between quotes.
    const std::vector<std::string> lines = Lines(setup.Describe());
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("|  callIdentifier");
    });
    ASSERT_GE(std::distance(heading, lines.end()), 3);
    EXPECT_EQ(TextOf(heading[2]), "'" + callId + "'H");

    const Decoded& connected = rest.back();
    EXPECT_EQ(connected.Find(H245Address).value().text, "10.1.6.18");
    EXPECT_EQ(connected.Find(H245Port).value().value, 1232u);
}

// The capture misses the first part of a message, or joins the connection inside it: the Connect behind it
// is decoded, and nothing else. tshark decodes no H.225 at all from these segments (written as pcap, it
// shows the one behind the gap as "Data"), so what the fixture put there is the reference.
TEST(H225Decode, TheMessageBehindATornOneIsKept) {
    const Packet setup = H225Setup();
    const Packet connect = H225Connect();
    // A message whose lost part leaves what looks like the header of a message of 4660 bytes.
    Packet decoy = FromHex("03000040");
    decoy.resize(64, 'x');
    std::copy_n(FromHex("03001234").begin(), 4, decoy.begin() + 30);
    const struct {
        const char* what;
        const Packet& torn;
        std::size_t lost;
        // Of the Connect, in the segment behind the lost one; the rest comes after the acknowledgement.
        std::size_t withTornPart;
        bool handshake;
        const char* summary;
    } cases[] = {
        {"after a lost segment", setup, 60, connect.size(), true, "->After bytes not captured"},
        {"the Connect in two segments", setup, 60, 40, true, "->After bytes not captured"},
        {"a header's look inside the torn part", decoy, 20, connect.size(), true,
         "->After bytes not captured"},
        {"picked up in the middle", setup, 60, connect.size(), false, "->Segment"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        DecodedFrames frames;
        TcpConnection connection(kCaller, kGatekeeper);
        std::vector<Decoded> decodes;
        const auto decode = [&](const Packet& frame) {
            std::vector<Decoded> more = frames.Decode(frame);
            decodes.insert(decodes.end(), more.begin(), more.end());
            return more.front();
        };
        if (each.handshake) {
            frames.DecodeAll(connection.Handshake());
        }
        const Bytes torn(each.torn);
        if (each.handshake) {
            connection.FromClient(torn.first(each.lost));
        }
        Packet behindGap(torn.begin() + static_cast<std::ptrdiff_t>(each.lost), torn.end());
        behindGap.insert(behindGap.end(), connect.begin(),
                         connect.begin() + static_cast<std::ptrdiff_t>(each.withTornPart));
        EXPECT_THAT(decode(connection.FromClient(behindGap)).summary, EndsWith(each.summary));
        decode(connection.FromServer(Bytes()));
        if (each.withTornPart < connect.size()) {
            decode(connection.FromClient(Bytes(connect).subspan(each.withTornPart)));
        }

        std::vector<std::string> messages;
        for (const Decoded& decoded : decodes) {
            if (const std::optional<Field> type = decoded.Find(H225MessageType)) {
                messages.push_back(std::to_string(type->value) + " " + decoded.Find(H225CallId).value().text);
            }
            EXPECT_FALSE(decoded.isMalformed) << decoded.summary;
        }
        EXPECT_THAT(messages, ElementsAre("7 " + std::string(kH225CallId)));
    }
}

TEST(H245Decode, AnAcknowledgedChannelGivesItsAddressInNetworkOrderAndTheLinesTheEngineReads) {
    DecodedFrames frames;
    frames.answers.announced[{kH245Callee.port, TransportCode::Tcp}] = PortProtocolId::H245;
    TcpConnection connection(kH245Caller, kH245Callee);
    const Decoded ack = frames.Decode(connection.FromClient(H245OpenLogicalChannelAck())).back();
    EXPECT_THAT(ack.summary, EndsWith("TCP->H.245->openLogicalChannelAck"));
    // 10.1.3.143, its first octet lowest.
    EXPECT_THAT(ack.ValuesOf(MediaAddress), ElementsAre(0x8F03010Au));
    EXPECT_THAT(ack.ValuesOf(MediaPort), ElementsAre(5000u));

    const std::vector<std::string> lines = Lines(ack.Describe());
    const auto heading = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("|  mediaChannel unicastAddress : iPAddress :");
    });
    ASSERT_GE(std::distance(heading, lines.end()), 4);
    EXPECT_EQ(TextOf(heading[2]), "10.1.3.143");
    EXPECT_EQ(TextOf(heading[3]), "tsapIdentifier = 5000");
}

TEST(RasDecode, TheCallIdentifierIsItsBytesAndTheSequenceNumberItsValue) {
    DecodedFrames frames;
    const Host endpoint("17.2.0.124", 2034);
    const Host gatekeeper("17.2.0.161", 1719);
    const Decoded request = frames.Decode(UdpFrame(endpoint, gatekeeper, RasAdmissionRequest(12))).front();
    EXPECT_THAT(request.summary, EndsWith("UDP->H.225-RAS->admissionRequest"));
    EXPECT_FALSE(request.isMalformed);
    EXPECT_THAT(request.ValuesOf(RasSequenceNumber), ElementsAre(12u));
    const std::string guid = request.Find(H225CallId).value().text;
    ASSERT_EQ(guid.size(), 16u);
    EXPECT_EQ(static_cast<std::uint8_t>(guid[1]), 0x40);
    EXPECT_THAT(request.Describe(), HasSubstr("'" + std::string(kRasCallId) + "'H"));
    // The endpoint identifier is padded with NULs to its full size; tshark, as we, ends it there.
    EXPECT_THAT(request.Describe(), HasSubstr("|  endpointIdentifier = \"474a74c8:274\"\n"));

    const Decoded confirm = frames.Decode(UdpFrame(gatekeeper, endpoint, RasAdmissionConfirm(12))).front();
    EXPECT_THAT(confirm.summary, EndsWith("UDP->H.225-RAS->admissionConfirm"));
    EXPECT_FALSE(confirm.Find(H225CallId));
    EXPECT_THAT(confirm.ValuesOf(RasSequenceNumber), ElementsAre(12u));
}

TEST(T38Decode, AnHdlcFieldGivesOnlyItsFacsimileControlField) {
    DecodedFrames frames;
    const Host fax("10.0.0.1", 4002);
    frames.answers.announced[{fax.port, TransportCode::Udp}] = PortProtocolId::T38;
    const Decoded dis = frames.Decode(UdpFrame(fax, fax.WithPort(4004), UdptlDis(5))).front();
    EXPECT_FALSE(dis.isMalformed);
    EXPECT_THAT(dis.summary, HasSubstr("DIS"));
    EXPECT_THAT(dis.ValuesOf(T38SequenceNumber), ElementsAre(5u));
    EXPECT_THAT(dis.ValuesOf(T30ControlByte), ElementsAre(0x01u));
}

}  // namespace
}  // namespace tamsor::test
