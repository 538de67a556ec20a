// Fragments and streams through the decoder: each message is decoded exactly once, by the frame that
// holds it whole or as a follow-up of the frame that completes it.
#include <gmock/gmock.h>

#include <algorithm>

#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using enum FieldId;
using testing::ElementsAre;
using testing::ElementsAreArray;

const Host kClient("10.0.0.1", 5060);
const Host kServer("10.0.0.2", 5060);

// The number goes into the Call-ID, so Message(3) is found again as "call-3". That is how the
// tests tell which messages came out, how often and in which order.
std::string Message(int number, std::string_view body = {}) {
    SipDialog dialog;
    dialog.callId = "call-" + std::to_string(number);
    dialog.contentType = "text/plain";
    return dialog.Request("MESSAGE", body);
}

// The Call-IDs of every SIP message decoded, in order.
std::vector<std::string> CallIds(const std::vector<Decoded>& decodes) {
    std::vector<std::string> ids;
    for (const Decoded& decoded : decodes) {
        // Fragments and incomplete segments have no Call-ID and are left out, so the result counts
        // messages, not frames.
        if (const std::optional<Field> callId = decoded.Find(SipCallId)) {
            ids.push_back(callId->text);
        }
    }
    return ids;
}

// What CallIds must give for Message(1) to Message(count): a count of 3 gives call-1, call-2,
// call-3.
std::vector<std::string> FirstCallIds(int count) {
    std::vector<std::string> ids;
    for (int number = 1; number <= count; ++number) {
        ids.push_back("call-" + std::to_string(number));
    }
    return ids;
}

// The sequence number is given by hand, so a test can repeat, overlap, reorder or omit segments.
// The acknowledgement number stays 1, so these segments do not confirm any data of the other side.
Packet TcpFrom(const Host& from, const Host& to, std::uint32_t sequence, std::string_view payload,
               std::uint8_t flags = kTcpPush | kTcpAck) {
    return TcpFrame(from, to, payload, {sequence, 1, flags});
}

TEST(Reassembly, FragmentsInAnyOrderGiveOneDatagram) {
    const std::string message = Message(1, std::string(3000, 'b'));
    // With the UDP header and the SIP headers the datagram is longer than 3000 octets. Two
    // fragments of 1480 hold 2960, so a third is needed.
    const std::vector<Packet> fragments = UdpFragments(kClient, kServer, AsBytes(message), 1480);
    ASSERT_EQ(fragments.size(), 3u);
    // In each order the last index is the one that completes the datagram. The repeated 0 and 2
    // arrive while a fragment is still lacking, so a repetition must not be counted as the missing
    // piece.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 0, 2}, {0, 2, 2, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        DecodedFrames frames;
        std::vector<Decoded> decodes;
        for (const int index : order) {
            std::vector<Decoded> more = frames.Decode(fragments[index]);
            EXPECT_THAT(more.front().summary, testing::EndsWith("Fragment"));
            decodes.insert(decodes.end(), more.begin(), more.end());
        }
        // One decode for each frame and one for the joined datagram: the order {1, 0, 0, 2} gives
        // five.
        ASSERT_EQ(decodes.size(), order.size() + 1);
        const Decoded& datagram = decodes.back();
        // The joined datagram has no Ethernet frame of its own, so it is decoded from IP on and
        // its summary starts there.
        EXPECT_EQ(datagram.linkType, "UDP");
        EXPECT_THAT(datagram.Ids(),
                    testing::IsSupersetOf({SourceAddress, DestinationAddress, UdpSourcePort, Sip}));
        EXPECT_EQ(datagram.fields[0].value, 0x0A000001u);
        EXPECT_EQ(datagram.summary, "IP->UDP->SIP->MESSAGE");
        EXPECT_THAT(CallIds(decodes), ElementsAre("call-1"));
        // The octets of the follow-up are the UDP header of 8 and the payload, without an IP
        // header.
        EXPECT_EQ(datagram.bytes.size(), 8 + message.size());
    }
}

TEST(Reassembly, OverlappingFragmentsAndIpv6FragmentsAreJoined) {
    const std::string message = Message(2, std::string(2000, 'c'));
    for (const Host& from : {kClient, Host("2001:db8::1", 5060)}) {
        SCOPED_TRACE(from.address.ToText());
        const Host to = from.address.IsIpv6() ? Host("2001:db8::2", 5060) : kServer;
        // Both cuts get the same last argument, 7, because the test needs the small and the large
        // fragments to count as pieces of one datagram.
        std::vector<Packet> small = UdpFragments(from, to, AsBytes(message), 512, 7);
        std::vector<Packet> large = UdpFragments(from, to, AsBytes(message), 1024, 7);
        DecodedFrames frames;
        // small[0] covers octets 0 to 511 and lies inside large[0], which ends at 1023. small[2]
        // covers 1024 to 1535 and lies inside large[1], which ends at 2047. large[2] brings the
        // rest, so the datagram is complete with the last frame and not before.
        std::vector<Decoded> decodes = frames.DecodeAll({small[0], large[0], small[2], large[1], large[2]});
        EXPECT_THAT(CallIds(decodes), ElementsAre("call-2"));
        // The datagram is gone once joined; its fragments repeated start nothing.
        decodes = frames.DecodeAll({small[1], small[3]});
        EXPECT_THAT(CallIds(decodes), ElementsAre());
    }
}

TEST(Reassembly, AMessageWholeInItsSegmentIsTheFramesOwn) {
    DecodedFrames frames;
    TcpConnection connection(kClient, kServer);
    const std::vector<Decoded> decodes = frames.Decode(connection.FromClient(Message(1)));
    // A second decode would mean that the message was reported as a follow-up as well.
    ASSERT_EQ(decodes.size(), 1u);
    EXPECT_EQ(decodes[0].protocol, PortProtocolId::Sip);
    EXPECT_THAT(CallIds(decodes), ElementsAre("call-1"));
}

TEST(Reassembly, EveryFurtherWholeMessageOfASegmentIsAFollowUp) {
    DecodedFrames frames;
    TcpConnection connection(kClient, kServer);
    const std::vector<Decoded> decodes =
        frames.Decode(connection.FromClient(Message(1) + Message(2) + Message(3) + Message(4)));
    ASSERT_EQ(decodes.size(), 4u);
    EXPECT_THAT(CallIds(decodes), ElementsAreArray(FirstCallIds(4)));
    // The first message belongs to the frame itself and keeps its headers; the follow-ups start at
    // index 1.
    for (std::size_t index = 1; index < decodes.size(); ++index) {
        // Follow-ups have no headers, so they repeat the flow's addresses and ports.
        EXPECT_THAT(
            std::vector(decodes[index].fields.begin(), decodes[index].fields.begin() + 5),
            testing::Pointwise(
                testing::Truly([](const auto& pair) { return std::get<0>(pair).id == std::get<1>(pair); }),
                std::vector{SourceAddress, DestinationAddress, TcpSourcePort, TcpDestinationPort, Sip}));
        EXPECT_EQ(decodes[index].fields[2].value, 5060u);
        EXPECT_EQ(decodes[index].summary, "IP->TCP->SIP->MESSAGE");
        EXPECT_EQ(decodes[index].transport, TransportCode::Tcp);
    }
}

// However the stream is cut into segments, each message comes out once and in order.
TEST(Reassembly, AnySegmentationGivesEachMessageOnce) {
    // Odd messages end with the empty line behind their headers, even ones 19 octets later, so the
    // end of a message must be found both with and without a body.
    std::string stream;
    for (int number = 1; number <= 5; ++number) {
        stream += Message(number, number % 2 == 0 ? "body of the message" : "");
    }
    // Segments of one octet put a cut at every place, also between CR and LF. The larger sizes let
    // the end of one message share a segment with the start of the next.
    for (const std::size_t size : {1, 7, 64, 100, 333, 1000}) {
        SCOPED_TRACE(size);
        // Each size needs its own decoder: the same flow is sent again with other cuts, and an old
        // decoder would already know its octets.
        DecodedFrames frames;
        TcpConnection connection(kClient, kServer);
        std::vector<Decoded> decodes = frames.DecodeAll(connection.Handshake());
        for (std::size_t start = 0; start < stream.size(); start += size) {
            const std::vector<Decoded> more =
                frames.Decode(connection.FromClient(stream.substr(start, size)));
            decodes.insert(decodes.end(), more.begin(), more.end());
        }
        EXPECT_THAT(CallIds(decodes), ElementsAreArray(FirstCallIds(5)));
    }
}

TEST(Reassembly, RetransmittedOverlappingAndEarlySegmentsGiveEachMessageOnce) {
    const std::string first = Message(1);
    const std::string second = Message(2);
    const std::string both = first + second;
    const std::uint32_t start = 100;
    // The head holds the whole first message and 10 octets of the second; the tail holds the rest.
    const std::size_t cut = first.size() + 10;
    const Packet head = TcpFrom(kClient, kServer, start, std::string_view(both).substr(0, cut));
    const Packet tail = TcpFrom(kClient, kServer, start + cut, std::string_view(both).substr(cut));
    // Starts 20 octets before the cut, so it repeats the last 10 octets of the first message and
    // the first 10 of the second. The old octets must be dropped without losing the new ones
    // behind them.
    const Packet overlap =
        TcpFrom(kClient, kServer, start + cut - 20, std::string_view(both).substr(cut - 20));
    // Without it, the first segment seen would be the start of the stream.
    const Packet syn = TcpFrom(kClient, kServer, start - 1, "", kTcpSyn);

    struct Order {
        std::string_view name;
        std::vector<Packet> frames;
    };
    const Order orders[] = {
        {"in order", {syn, head, tail}},
        {"retransmitted", {syn, head, head, tail, tail}},
        {"out of order", {syn, tail, head}},
        {"overlapping", {syn, head, overlap}},
        {"overlapping and repeated", {syn, head, overlap, tail}},
        {"picked up in the middle", {head, tail}},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        DecodedFrames frames;
        const std::vector<Decoded> decodes = frames.DecodeAll(order.frames);
        // The order counts too. In the row that sends the tail first, the tail must wait for the
        // head, and call-1 still comes before call-2.
        EXPECT_THAT(CallIds(decodes), ElementsAre("call-1", "call-2"));
    }

    DecodedFrames frames;
    frames.Decode(syn);
    // After the SYN the stream expects 100, but the tail starts at the cut, so the octets between
    // them are lacking.
    EXPECT_THAT(frames.Decode(tail).front().summary, testing::EndsWith("->After bytes not captured"));
    frames.Decode(head);
    // The head before this one filled the gap, so the same octets are now old from first to last.
    EXPECT_THAT(frames.Decode(head).front().summary, testing::EndsWith("->Retransmission"));

    // Only the first segment behind the gap follows bytes that were not captured.
    const std::string_view rest = std::string_view(both).substr(cut);
    DecodedFrames split;
    split.Decode(syn);
    EXPECT_THAT(split.Decode(TcpFrom(kClient, kServer, start + cut, rest.substr(0, 5))).front().summary,
                testing::EndsWith("->After bytes not captured"));
    // Starts exactly where the five octets before it ended. The gap is still open, but it is not
    // directly in front of this segment.
    EXPECT_THAT(split.Decode(TcpFrom(kClient, kServer, start + cut + 5, rest.substr(5))).front().summary,
                testing::EndsWith("->Segment"));

    // The bytes that the gap lacked come late, in a segment that holds no whole message.
    DecodedFrames late;
    late.DecodeAll({syn, tail});
    const Packet headStart = TcpFrom(kClient, kServer, start, std::string_view(both).substr(0, 20));
    // These 20 octets lie before data already seen, yet they were not seen themselves, so this is
    // no retransmission.
    EXPECT_THAT(late.Decode(headStart).front().summary, testing::EndsWith("->Out of order"));
}

TEST(Reassembly, AStreamPickedUpInTheMiddleStartsAtTheNextMessage) {
    const std::string first = Message(1, std::string(400, 'x'));
    // The last 300 octets of the first message are all body, so the stream begins without a start
    // line or headers to hold on to.
    const std::string rest = first.substr(first.size() - 300) + Message(2) + Message(3);
    DecodedFrames frames;
    // The first segment ends 10 octets into the second message, so its start line must be
    // recognized across the cut. The second segment follows at 5000 + 310 = 5310.
    std::vector<Decoded> decodes =
        frames.DecodeAll({TcpFrom(kClient, kServer, 5000, std::string_view(rest).substr(0, 310)),
                          TcpFrom(kClient, kServer, 5310, std::string_view(rest).substr(310))});
    // call-1 stood in the part that was not sent, so nothing may be reported for its leftover
    // body.
    EXPECT_THAT(CallIds(decodes), ElementsAre("call-2", "call-3"));
}

TEST(Reassembly, BytesThatTheCaptureLostAreSkippedOnceAcknowledged) {
    const std::string one = Message(1);
    const std::string two = Message(2);
    const std::string three = Message(3);
    DecodedFrames frames;
    // The server acknowledges the end of the third message. It therefore has the octets that the
    // capture lacks, and waiting longer for them is pointless: the gap can be skipped and the
    // message behind it decoded.
    std::vector<Decoded> decodes = frames.DecodeAll({
        TcpFrom(kClient, kServer, 1, one),
        // The segment with `two` is not captured.
        TcpFrom(kClient, kServer, 1 + one.size() + two.size(), three),
        TcpFrame(kServer, kClient, "",
                 {1, static_cast<std::uint32_t>(1 + one.size() + two.size() + three.size()), kTcpAck}),
    });
    EXPECT_THAT(CallIds(decodes), ElementsAre("call-1", "call-3"));
}

// The capture keeps only the first bytes of a segment: the next one follows bytes not captured, and the
// messages go on behind it.
TEST(Reassembly, TheSegmentBehindOneCutShortFollowsBytesNotCaptured) {
    const std::string one = Message(1);
    const std::string two = Message(2, "body of the message");
    const std::string three = Message(3);
    constexpr std::size_t kKept = 30;
    TcpConnection connection(kClient, kServer);
    DecodedFrames frames;
    frames.DecodeAll(connection.Handshake());
    Packet cut = connection.FromClient(one + two.substr(0, 40));
    // Drops the last 10 octets of the frame, so 30 of the 40 octets of the second message are
    // left. The IP header still states the full length and the next segment is numbered as if all
    // 40 had been seen, which leaves a gap of 10.
    cut.resize(cut.size() - (40 - kKept));
    const std::vector<Decoded> first = frames.Decode(cut);
    const std::vector<Decoded> behind = frames.Decode(connection.FromClient(two.substr(40) + three));
    const std::vector<Decoded> next = frames.Decode(connection.FromClient(Message(4)));
    EXPECT_THAT(behind.front().summary, testing::EndsWith("->After bytes not captured"));
    EXPECT_THAT(CallIds(first), ElementsAre("call-1"));
    // The second message is damaged by the gap and is given up; the third, in the same segment,
    // must still be found.
    EXPECT_THAT(CallIds(behind), ElementsAre("call-3"));
    // One segment later the stream is in step again, and the label is that of an ordinary message.
    EXPECT_THAT(next.front().summary, testing::EndsWith("->MESSAGE"));
}

TEST(Reassembly, ARedecodeChangesNothingAndGivesTheSameText) {
    DecodedFrames frames;
    TcpConnection connection(kClient, kServer);
    const std::vector<Decoded> decodes = frames.Decode(connection.FromClient(Message(1) + Message(2)));
    ASSERT_EQ(decodes.size(), 2u);
    // Both texts are taken before more frames arrive, to compare with what the same decodes give
    // later.
    const std::string own = decodes[0].Describe();
    const std::string followUp = decodes[1].Describe();
    EXPECT_THAT(followUp, testing::HasSubstr("Call-ID: call-2"));
    // The follow-up shares its segment with the first message, so its text must be limited to its
    // own octets.
    EXPECT_THAT(followUp, testing::Not(testing::HasSubstr("call-1")));
    // Moves the stream on. The descriptions below must not depend on where it stands now.
    frames.Decode(connection.FromClient(Message(3)));
    EXPECT_EQ(decodes[0].Describe(), own);
    EXPECT_EQ(decodes[1].Describe(), followUp);
    // The opposite direction: describing old decodes must not have moved the stream, or the next
    // message would be lost or repeated.
    EXPECT_THAT(CallIds(frames.Decode(connection.FromClient(Message(4)))), ElementsAre("call-4"));
}

}  // namespace
}  // namespace tamsor::test
