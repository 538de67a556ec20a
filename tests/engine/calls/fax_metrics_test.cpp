// The T.38 figures of a fax session, from packets filled as the decode would fill them.
#include "engine/calls/fax/fax_metrics.h"

#include <gmock/gmock.h>

#include "engine/calls/fax/fax_sessions.h"
#include "engine/calls/flow/call_flow.h"
#include "engine/layers/decoding/dynamic_port_table.h"
#include "engine/layers/t38/t38_layer.h"

namespace tamsor {
namespace {

using testing::HasSubstr;
using testing::Not;

// A packet that leaves out its direction or time is sent in direction 0 at second 100, so a test
// spells out only what it is about.
struct Packet {
    std::vector<DecodedField> fields;
    std::uint8_t direction = 0;
    std::uint32_t seconds = 100;
};

// Fills a TCP or a UDP T.38 layer from the same fields, so that the transport is the only
// difference between the two. The port table stays empty.
Handle<CLayer> MakeLayer(const Packet& packet, bool overTcp) {
    CDynamicPortTable ports;
    const FillInput input{packet.fields, {}, overTcp ? TransportCode::Tcp : TransportCode::Udp, ports};
    Handle<CLayer> layer;
    if (overTcp) {
        auto tcp = MakeHandle<CT38TcpLayer>(PacketEndpoints{});
        tcp->Fill(input);
        layer = std::move(tcp);
    } else {
        auto udp = MakeHandle<CT38Layer>(PacketEndpoints{});
        udp->Fill(input);
        layer = std::move(udp);
    }
    // The frame has no bytes. It is there for its time, from which the session's duration comes.
    layer->SetFrame(
        std::make_unique<CEthFrame>(std::span<const std::uint8_t>(), FrameTime{packet.seconds, 0}));
    return layer;
}

// Runs the packets through one CFaxMetrics in the order given and returns its text. With no
// packets the loop never runs, so no first packet is set and GetText receives the pointer of an
// empty handle.
std::string Metrics(const std::vector<Packet>& packets, bool overTcp = false) {
    CFaxMetrics metrics;
    // Declared outside the loop because GetText needs the last layer after the loop has ended.
    Handle<CLayer> last;
    for (const Packet& packet : packets) {
        last = MakeLayer(packet, overTcp);
        // Comparing addresses finds the first element even where a later packet has the same
        // content.
        if (&packet == &packets.front()) {
            metrics.SetFirstPacket(last.Get());
        }
        CCallMessage message(CallMessageKind::T38);
        message.faxDirection = packet.direction;
        metrics.AddPacket(*last, message);
    }
    return metrics.GetText(last.Get());
}

// Makes one indicator packet for each number, in the order of arrival, all at second 100.
std::vector<Packet> Numbered(std::initializer_list<std::uint32_t> numbers, std::uint8_t direction = 0) {
    std::vector<Packet> packets;
    for (const std::uint32_t number : numbers) {
        packets.push_back({{{FieldId::T38Indicator, 0}, {FieldId::T38SequenceNumber, number}}, direction});
    }
    return packets;
}

TEST(FaxMetrics, CountsUniqueLostRepeatedAndLatePacketsOfEachTerminal) {
    // The distinct numbers are 0 to 4, which makes five unique and leaves no hole up to the
    // highest. The second 2 is the retransmission, and 3 is out of sequence because 4 came before
    // it.
    const std::string inOrder = Metrics(Numbered({0, 1, 2, 2, 4, 3}));
    EXPECT_THAT(inOrder, HasSubstr("Number of T.38 Packets:6\n"));
    EXPECT_THAT(inOrder, HasSubstr("\nUnique Packets :5\n"));
    EXPECT_THAT(inOrder, HasSubstr("\nLost Packets :0\n"));
    EXPECT_THAT(inOrder, HasSubstr("\nRetransmissions :1\n"));
    EXPECT_THAT(inOrder, HasSubstr("\nOut of Sequence Packets :1\n"));
    // Numbers below the first count as lost.
    EXPECT_THAT(Metrics(Numbered({10, 11, 12})), HasSubstr("\nLost Packets :10\n"));
    // Numbers whose top bits are 10 are packets, but take no part in the sequence.
    const std::string leftOut = Metrics(Numbered({0, 0x8000, 0xBFFF, 1}));
    // 0x8000 and 0xBFFF are the two ends of the range left out. All four packets are counted, but
    // only 0 and 1 are unique. If the large numbers took part, the gap up to them would show as
    // lost packets.
    EXPECT_THAT(leftOut, HasSubstr("Number of T.38 Packets:4\n"));
    EXPECT_THAT(leftOut, HasSubstr("\nUnique Packets :2\n"));
    EXPECT_THAT(leftOut, HasSubstr("\nLost Packets :0\n"));

    // The terminal that sent more distinct numbers is the emitting one.
    std::vector<Packet> both = Numbered({0, 1}, 0);
    // Direction 1 sends four distinct numbers against two of direction 0, so it becomes the
    // emitting terminal although its packets come second. It lacks 3 and 4, which are the two lost
    // packets; direction 0 lacks none.
    for (Packet& packet : Numbered({0, 1, 2, 5}, 1)) {
        both.push_back(packet);
    }
    const std::string twoSides = Metrics(both);
    EXPECT_THAT(twoSides, HasSubstr("\nUnique Packets (from emitting terminal):4\n"
                                    "Unique Packets (from receiving terminal):2\n"
                                    "Lost Packets :2\n"
                                    "Lost Packets (from emitting terminal):2\n"
                                    "Lost Packets (from receiving terminal):0\n"));
    // Over TCP there is no sequence to look at.
    EXPECT_THAT(Metrics(Numbered({0, 1, 2}), true), Not(HasSubstr("Unique Packets")));
}

TEST(FaxMetrics, NamesTrainingsAndModulationsAndCountsHdlcFrames) {
    // None of these packets has a sequence number, and all six are counted as repeats of a single
    // number: one unique packet and five retransmissions.
    const std::vector<Packet> packets = {
        {{{FieldId::T38Indicator, 9}}, 0, 100},
        {{{FieldId::T38Indicator, 4}}},
        {{{FieldId::T38Indicator, 9}}},
        {{{FieldId::T38Modulation, 0}, {FieldId::T38FieldType, 0}, {FieldId::T38FieldType, 3}}},
        {{{FieldId::T38Modulation, 4}, {FieldId::T38FieldType, 2}}},
        {{{FieldId::T38Modulation, 4}, {FieldId::T38FieldType, 0}}, 0, 112},
    };
    // The three packets with an indicator are the T.30 events, and the three with a modulation are
    // the data packets. Indicator 9 comes twice and counts twice as training, but is named once,
    // and after indicator 4 although it arrived first. Modulation 0 gets no line of its own. Field
    // types 2 and 3 add one each to the HDLC counts, while the two fields of type 0 add nothing.
    // The duration is 112 - 100 = 12 seconds.
    EXPECT_EQ(Metrics(packets),
              "Number of T.38 Packets:6\n"
              "Number of T.30 Events:3\n"
              "Number of T.38 Data Packets:3\n"
              "Number of HDLC-OK :1\n"
              "Number of HDLC-BAD :1\n"
              "Number of Training Packets :3\n"
              "Training :V.27 2400 Modulation Training\n"
              "Training :V.17 7200 Modulation Long Training\n"
              "Data Modulation :V.29 9600\n"
              "Unique Packets :1\n"
              "Unique Packets (from emitting terminal):1\n"
              "Unique Packets (from receiving terminal):0\n"
              "Lost Packets :0\n"
              "Lost Packets (from emitting terminal):0\n"
              "Lost Packets (from receiving terminal):0\n"
              "Retransmissions :5\n"
              "Retransmissions (from emitting terminal):5\n"
              "Retransmissions (from receiving terminal):0\n"
              "Out of Sequence Packets :0\n"
              "Out of Sequence Packets (from emitting terminal):0\n"
              "Out of Sequence Packets (from receiving terminal):0\n"
              "Fax Transmission Duration(sec):12\n");
    // An empty session still has its six counts, but the text ends there, without sequence figures
    // or a duration.
    EXPECT_EQ(Metrics({}),
              "Number of T.38 Packets:0\nNumber of T.30 Events:0\nNumber of T.38 Data Packets:0\n"
              "Number of HDLC-OK :0\nNumber of HDLC-BAD :0\nNumber of Training Packets :0\n");
}

TEST(FaxSessions, EachSessionHoldsItsOwnT38MessagesAndARunShowsItsDuration) {
    CCallFlow flow;
    const auto add = [&flow](CallMessageKind kind, std::uint16_t faxLeg) {
        auto message = MakeHandle<CCallMessage>(kind);
        message->faxLegId = faxLeg;
        // The number is the entry's position in the whole flow, taken before the entry is added,
        // so a session's entries can be traced back to it.
        message->frameNumber = static_cast<std::uint32_t>(flow.GetEntries().size());
        flow.AddEntry(message);
    };
    add(CallMessageKind::Sip, 0);
    add(CallMessageKind::T38, 3);
    add(CallMessageKind::T38, 1);
    add(CallMessageKind::Rtp, 3);
    add(CallMessageKind::T38, 3);
    const std::map<std::uint16_t, CCallFlow> sessions = SplitFaxSessions(flow);
    // Only legs 3 and 1 have T.38 messages. The SIP message opens no session for leg 0, and the
    // RTP message stays out of session 3 although it has that leg, which leaves entries 1 and 4
    // there.
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions.at(3).GetEntries().size(), 2u);
    EXPECT_EQ(sessions.at(3).GetEntries()[1]->frameNumber, 4u);
    EXPECT_EQ(sessions.at(1).GetEntries().size(), 1u);

    std::string label = "T.38->v21 DIS";
    // From 100.25 to 102.75 seconds is 2.5 seconds, written with six decimals.
    AppendFaxRunDuration(label, {100, 250'000}, {102, 750'000}, 3);
    EXPECT_EQ(label, "T.38->v21 DIS (2.500000)");
    std::string single = "T.38->no-signal";
    // A run of one message has no length to show, so its label stays as it was.
    AppendFaxRunDuration(single, {100, 0}, {100, 0}, 1);
    EXPECT_EQ(single, "T.38->no-signal");
    std::string backwards = "run";
    // The end lies one microsecond before the start. The label shows the size of the difference
    // without a sign, and the borrow between seconds and microseconds must come out right.
    AppendFaxRunDuration(backwards, {101, 0}, {100, 999'999}, 2);
    EXPECT_EQ(backwards, "run (0.000001)");
}

}  // namespace
}  // namespace tamsor
