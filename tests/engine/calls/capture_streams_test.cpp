// The stream figures of every real capture, held against tshark's counts and against RFC 3550's jitter
// worked out here from the packets' own headers and arrival times.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/calls/media/fixed_jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/media/rtp_layer.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {
namespace {

// Each measurement creates the store with this size before it imports a capture, and each test
// below ends by creating it once more, because the database is one instance shared by the whole
// process.
constexpr std::uint32_t kStoreFrames = 100'000;

// A stream as tshark sees it: the figures of `tshark -n -q -r FILE -o rtp.heuristic_rtp:TRUE -z
// rtp,streams` (tshark 4.0), whose "Lost" is the expected less the received, duplicates included.
struct TsharkStream {
    // Compared as plain text with the address, a colon and the port that Measure joins, so an IPv6
    // endpoint has no brackets: "::1:12002" is address ::1, port 12002.
    std::string source;  // "address:port"
    std::string destination;
    std::uint32_t ssrc = 0;
    std::uint32_t received = 0;
    // Signed, because duplicates count as received and so pull the figure down: 33 received with
    // -16 lost stands for 16 duplicates. A stream with both losses and duplicates would show only
    // the net of the two.
    std::int32_t lost = 0;
};

// Names one direction of media. The two halves of a conversation have source and destination
// swapped and are two keys, and a sender that changes its SSRC starts a third.
struct StreamKey {
    std::string source;
    std::string destination;
    std::uint32_t ssrc = 0;

    // The default comparison goes by source, then destination, then SSRC. It gives the order that
    // the maps and sets of keys below need, and with it comes the equality by which a stream is
    // looked up in a list.
    friend auto operator<=>(const StreamKey&, const StreamKey&) = default;
};

// Measure fills this by position, so the order of the fields matters: the counts and the jitter
// share one type, and exchanging two of them would still compile.
struct MeasuredStream {
    StreamKey key;
    std::uint32_t received = 0;
    std::uint32_t lost = 0;
    std::uint32_t duplicates = 0;
    // A whole number, while the reference beside it keeps its fraction; the tests therefore allow
    // the two to differ by 1.
    std::uint32_t maximumJitter = 0;
    double referenceJitter = 0;  // RFC 3550 A.8 from the raw headers, in RTP units.
    bool inCall = false;         // Of a call built from its signalling, rather than opened on its own.
};

// What the test needs to know of a capture beyond its packets: what its signalling says about clocks and
// events. Payload types not listed count at 8000 Hz.
struct CaptureFacts {
    // Packets of these payload types are left out of the reference jitter. A type missing here
    // would be measured as if it were voice.
    std::set<int> eventTypes;  // Telephone events, and named signalling events of the same form.
    // Needed only where the clock is not the default, as for payload type 34 at 90000 Hz or 99 at
    // 48000 Hz. A wrong rate scales the arrival times but not the timestamps, so even an evenly
    // paced stream would seem to jitter.
    std::map<int, std::uint32_t> clockRates;  // By payload type.
};

// The fields of an RTP header, read from its bytes (RFC 3550 5.1).
struct RawRtp {
    int payloadType = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t ssrc = 0;
};

// Parses the header apart from the engine's own RTP decoding, so that a mistake there can't enter
// both sides of the comparison. Gives nothing for a packet too short for the fixed header or of
// another version than 2.
std::optional<RawRtp> ReadRawRtp(std::span<const std::uint8_t> packet) {
    // The length is tested first: it guards the read of the first byte here and the reads up to
    // byte 11 below. The version is the top two bits, so a first byte of 0x80 gives 2 and passes.
    if (packet.size() < 12 || packet[0] >> 6 != 2) {
        return std::nullopt;
    }
    // Reads four bytes in network order: 17 36 BD 54 gives 0x1736BD54. Each byte is widened to an
    // unsigned 32-bit value before its shift, since a bare byte would become a signed int and one
    // of 0x80 or more would reach the sign bit when shifted by 24.
    const auto word = [&](std::size_t at) {
        return std::uint32_t{packet[at]} << 24 | std::uint32_t{packet[at + 1]} << 16 |
               std::uint32_t{packet[at + 2]} << 8 | packet[at + 3];
    };
    // The mask drops the marker bit, which shares this byte with the payload type: 0xE0 is type 96
    // with the marker set. Without it, marked packets would miss their entries in the event types
    // and clock rates.
    return RawRtp{packet[1] & 0x7F, word(4), word(8)};
}

// RFC 3550 A.8 over the stream's packets in capture order, events left out; the largest estimate.
double ReferenceJitter(const CallStream& stream, const CaptureFacts& facts) {
    // Empty until the first packet that counts. Packets that are skipped leave it alone, so the
    // first voice packet after an event is measured against the last voice packet before it.
    std::optional<std::pair<double, std::uint32_t>> previous;  // Arrival in seconds, RTP timestamp.
    // Zero means not chosen yet. The first packet that counts fixes the rate for the whole stream,
    // even if the payload type changes later.
    std::uint32_t clockRate = 0;
    double jitter = 0;
    double maximum = 0;
    for (const CallStream::Packet& packet : stream.packets) {
        // The stream's packet entry is used for its frame number and time; the raw bytes come from
        // the store, which must still hold this capture's frames.
        const std::optional<StoredFrame> frame =
            packet.isRtp ? StoredFrame::Fetch(packet.frameNumber) : std::nullopt;
        // Each step yields nothing when the one before it did, so the single test below covers
        // reports, frames that can't be fetched, frames without an RTP layer and unreadable
        // headers alike.
        const CRtpLayer* layer = frame ? AsRtpLayer(*frame->layer) : nullptr;
        const std::optional<RawRtp> rtp = layer ? ReadRawRtp(layer->GetPacket()) : std::nullopt;
        // The packets of one telephone event repeat the timestamp of its start while their arrival
        // times move on, so counting them would add jitter that the network never caused.
        if (!rtp || facts.eventTypes.contains(rtp->payloadType)) {
            continue;
        }
        const auto rate = facts.clockRates.find(rtp->payloadType);
        clockRate = clockRate ? clockRate : rate == facts.clockRates.end() ? kDefaultClockRate : rate->second;
        // A double holds a present-day Unix time to well under a microsecond, so at 8000 Hz the
        // rounding is a small fraction of one RTP unit.
        const double arrival = packet.time.seconds + packet.time.microseconds / 1e6;
        if (previous) {
            // How much the transit time changed between two packets, in RTP units. At 8000 Hz,
            // packets 25 ms apart whose timestamps differ by 160 give 200 - 160 = 40. The
            // timestamps are subtracted unsigned and then read as signed, so a wrap from
            // 0xFFFFFF60 to 0 still gives 160, and a packet that comes late gives a negative step.
            const double transitStep = (arrival - previous->first) * clockRate -
                                       static_cast<std::int32_t>(rtp->timestamp - previous->second);
            // The estimate moves a sixteenth of the way towards each new step: from 0, a step of
            // 40 brings it to 2.5, and a step of 0 after that back to about 2.34.
            jitter += (std::abs(transitStep) - jitter) / 16;
            // The estimate sinks again when the stream calms down, so the peak has to be noted at
            // each packet; the last value alone would hide an early burst.
            maximum = std::max(maximum, jitter);
        }
        previous = {arrival, rtp->timestamp};
    }
    // Stays 0 when fewer than two packets count, as there is then no step to measure.
    return maximum;
}

// Runs the stream through the statistics under test and sets the independent reference beside
// them. The stream needs at least one RTP packet whose frame is still in the store, so this has to
// run before the store is created again for the next capture.
MeasuredStream Measure(const CallStream& stream, const CaptureFacts& facts) {
    // The key takes its addresses from the first RTP packet. If the sender changes its port
    // midway, the whole stream is still listed under the first one, as with the stream from port
    // 12002 in the table below.
    const std::optional<StoredFrame> first = StoredFrame::Fetch(stream.GetFirstRtpPacket().frameNumber);
    const CLayer& layer = *first->layer;
    // value() throws if the stream has no first voice, so such a stream fails the test instead of
    // being measured under a made-up SSRC.
    const std::uint32_t ssrc = stream.FindFirstVoice().value().ssrc;
    CRtpStreamStats stats;
    stats.RegisterSsrc({}, ssrc);
    stream.Replay(stats);
    // The last field, inCall, is left at false; the caller knows how the flow was opened and sets
    // it.
    return {{layer.GetSourceAddress() + ':' + layer.GetSourcePort(),
             layer.GetDestinationAddress() + ':' + layer.GetDestinationPort(), ssrc},
            stats.GetReceived(),
            stats.GetLost(),
            stats.GetDuplicates(),
            stats.GetMaximumJitter(),
            ReferenceJitter(stream, facts)};
}

// Every stream that a user can open: those of each call, built from the first row that starts it, and
// then each stream that no call took, opened from one of its packets.
std::vector<MeasuredStream> MeasureCapture(const std::filesystem::path& path, const CaptureFacts& facts) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(kStoreFrames, kStoreFrames, 1000);
    // EXPECT rather than ASSERT, because the fatal form can't be used in a function that returns a
    // value. After a failed import the walk still goes on, and the streams it lacks are reported
    // later.
    EXPECT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None) << path;
    std::vector<MeasuredStream> measured;
    // The frame and item index of every message in a flow built so far. A row found here already
    // belongs to a flow and doesn't open another, though it may be of a kind that can start a
    // call.
    std::set<LegKey> starts;
    // The Call IDs of the SIP and H.323 calls built so far. They catch a row that could start a
    // call again but whose message did not make it into the flow built for that call.
    std::set<std::string> callIds;
    // The frames of all RTP packets that some stream already holds; the second pass opens only
    // those that are not here.
    std::set<FrameNumber> taken;
    // Shared by both passes. It notes the flow's messages and packets as used before the walk goes
    // on, which is what keeps a stream from being measured twice.
    const auto measureFlow = [&](const CCallFlow& flow, bool inCall) {
        for (const Handle<CCallMessage>& message : flow.GetEntries()) {
            starts.insert({message->frameNumber, message->itemIndex});
        }
        for (const CallStream& stream : CollectStreams(flow)) {
            for (const CallStream::Packet& packet : stream.packets) {
                // A report is part of every stream of its flow and can't mark a packet as opened,
                // so kNoFrame goes in for it rather than its own number.
                taken.insert(packet.isRtp ? packet.frameNumber : kNoFrame);
            }
            measured.push_back(Measure(stream, facts));
            // Measure leaves the flag false, so it is set on the element just added.
            measured.back().inCall = inCall;
        }
    };
    // The end is exclusive: both loops stop before it.
    const FrameRange range = database.GetStore().GetKeptRange();
    for (FrameNumber number = range.first; number < range.end; ++number) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
        if (!frame) {
            continue;
        }
        // Goes row by row and not just frame by frame, because the rows of one frame may start
        // different calls; the item index tells them apart.
        frame->layer->Visit([&](const CDecodeNode& row) {
            // A message is created only for a row that can start a call. For all other rows the
            // handle is null, and the tests below check it before they read from it.
            const Handle<CCallMessage> start =
                row.StartsCall() ? frame->CreateMessage(CallMessageMode::Detailed, row.GetItemIndex())
                                 : nullptr;
            // Only these two kinds are matched by Call ID. Calls of other kinds are recognised by
            // their messages in starts alone.
            const bool namedCall =
                start && (start->kind == CallMessageKind::Sip || start->kind == CallMessageKind::H323);
            // The flow is built only if the row is in no flow yet and, for a named call, its Call
            // ID is new too. Without these tests each further row of a call that could start it
            // would add the same streams once more.
            if (start && !starts.contains({number, row.GetItemIndex()}) &&
                !(namedCall && callIds.contains(start->callId))) {
                callIds.insert(namedCall ? start->callId : std::string());
                CCallFlow flow;
                // Leg ids are 16 bits wide and a capture may need many flows, so the counter gets
                // its chance to restart before each one. That has to come before Build: a flow
                // groups its packets by leg id, and a restart in the middle could give two legs
                // the same one.
                CallLegCounter::RestartIfHigh();
                flow.Build(number, kDefaultCallSearchWindow, row.GetItemIndex());
                // Streams keep the order of the flow's entries, and both the loss count and the
                // jitter depend on it, so the sort must come before the streams are collected.
                flow.SortEntries();
                measureFlow(flow, true);
            }
            // Goes on even after a call was found, so that the frame's remaining rows are seen as
            // well.
            return VisitResult::Continue;
        });
    }
    // A second pass, after every call has been built. Opening loose packets during the first would
    // take streams whose signalling comes only later in the capture and list them as outside any
    // call.
    for (FrameNumber number = range.first; number < range.end; ++number) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
        // After the first packet of a loose stream is opened, measureFlow has marked the stream's
        // other packets as taken, so they are passed over here.
        if (frame && AsRtpLayer(*frame->layer) && !taken.contains(number)) {
            CCallFlow flow;
            CallLegCounter::RestartIfHigh();
            // No item index is given here, since the flow starts from the packet itself and not
            // from one row of its decoding.
            flow.Build(number, kDefaultCallSearchWindow);
            flow.SortEntries();
            measureFlow(flow, false);
            taken.insert(number);
        }
    }
    return measured;
}

// Where Tamsor's figures differ from tshark's on purpose, and why.
struct Difference {
    std::string_view capture;
    StreamKey key;
    // The first word is read by the test and selects the check to waive: "jitter", "counts",
    // "missing" for a stream that only tshark lists, or "unseen" for one that only Tamsor finds.
    // The rest is for the reader. A text that starts differently waives nothing.
    std::string_view why;
};

struct CaptureCase {
    std::string_view capture;
    CaptureFacts facts;
    // An empty list is a statement too: the capture must then yield no stream at all, as each
    // measured one is looked up here.
    std::vector<TsharkStream> tshark;
};

TEST(CaptureStreams, FiguresAgreeWithTsharkAndRfc3550) {
    SKIP_WITHOUT_CAPTURES();
    // tshark's figures, by `tshark -n -q -r FILE -o rtp.heuristic_rtp:TRUE -z rtp,streams` (4.0.17); for
    // rtp/DLT_NULL.a.pcap with `-d udp.port==12344,rtp` instead. The facts come from each capture's SDP;
    // where payload type 100 carries events that no SDP announces, from the packets' own form. The LAPD
    // and MTP2 files of tdm/ play only through a simulated board and hold no RTP.
    const CaptureCase cases[] = {
        {"fax/LtoZ_rtpFilter_fail_2.pcap",
         {{100, 101}, {}},
         {
             {"10.10.10.211:16422", "10.10.10.158:16392", 0x1736BD54, 32, 0},
             {"10.10.10.158:16392", "10.10.10.211:16422", 0xF91BB4E9, 49, 0},
         }},
        {"fax/fax_t38_h323_ogw.pcapng",
         {},
         {
             {"10.10.245.3:16384", "10.10.245.5:16384", 0x22CBF503, 90, 1},
             {"10.10.245.5:16384", "10.10.245.3:16384", 0x03D5F505, 1233, 1},
         }},
        {"h323/1filtered.pcap",
         {},
         {
             {"69.1.229.53:26808", "174.132.174.114:22036", 0x04F85271, 1, 0},
             {"174.132.174.114:22036", "69.1.229.53:26808", 0x1B7EBB08, 1, 0},
             {"69.1.229.53:26808", "174.132.174.114:22036", 0x00000000, 1, 0},
             {"174.132.174.114:21982", "8.19.97.196:13934", 0x23157D23, 18, 1711},
             {"174.120.125.35:18530", "174.132.174.114:21980", 0x23157D23, 17, 1712},
             {"174.132.174.114:21980", "174.120.125.35:18530", 0x730B89B2, 1, 0},
             {"8.19.97.196:13934", "174.132.174.114:21982", 0x730B89B2, 2, 962},
         }},
        {"h323/allen_test.pcap",
         {},
         {
             {"172.19.0.251:16550", "172.19.255.255:16550", 0x00000000, 1, 0},
         }},
        {"h323/fax_h323_passthru_ogw.pcapng",
         {},
         {
             {"10.10.245.3:16396", "10.10.245.5:16396", 0x0749F503, 2305, 21},
             {"10.10.245.5:16396", "10.10.245.3:16396", 0x1110F505, 3449, 32},
         }},
        {"h323/h323.pcap", {}, {}},
        {"h323/h323_ss_hold_resume.pcapng",
         {},
         {
             {"198.51.110.58:8488", "198.51.110.48:24650", 0x000079FE, 113, 0},
             {"198.51.110.48:24650", "198.51.110.58:8488", 0x0000068B, 532, 0},
         }},
        {"h323/rtp_example.pcap",
         {},
         {
             {"10.1.6.18:2006", "10.1.3.143:5000", 0xF3CB2001, 229, 1},
             {"10.1.3.143:5000", "10.1.6.18:2006", 0xDEE0EE8F, 236, 0},
         }},
        {"malformed/c07-sip-r2.pcap", {}, {}},
        {"malformed/crash-27382.pcap",
         {},
         {
             {"127.0.0.1:10194", "127.0.0.1:15394", 0x6A1B26D7, 274, 0},
         }},
        {"malformed/http_on_sip_port.pcapng", {}, {}},
        {"malformed/invalid-content-length.pcap", {}, {}},
        {"malformed/sip-junk-before-request.pcap", {}, {}},
        {"megaco/FAX-Call-t38-CA-TDM-SIP-FB-1.pcap",
         {{100, 102}, {}},
         {
             {"10.23.1.52:16756", "10.35.60.100:15580", 0x17D90134, 3147, 0},
             // With `--disable-protocol t38` as well: otherwise tshark takes 2010 of these G.711 packets
             // for T.38 and counts 1838 with 6 lost.
             {"10.35.60.100:15580", "10.23.1.52:16756", 0x0EAF0EAF, 3848, 0},
         }},
        {"mgcp/mgcp.pcap", {}, {}},
        {"mgcp/mgcp_dtmf_oob.pcapng",
         {{100}, {}},
         {
             {"172.29.183.213:23712", "10.180.110.57:16388", 0x5E81D4FD, 330, 1},
             {"10.180.110.57:16388", "172.29.183.213:23712", 0x00C36E39, 337, 0},
             {"10.247.172.188:24660", "10.180.110.57:16388", 0x000006A7, 1023, 0},
         }},
        {"mgcp/mgcp_fxs_inbound.pcapng",
         {{100}, {}},
         {
             {"172.29.183.213:28842", "10.180.110.57:16386", 0x2A234C70, 328, 0},
             {"10.180.110.57:16386", "172.29.183.213:28842", 0x00F46E39, 334, 0},
         }},
        {"mgcp/mgcp_fxs_registration.pcapng", {}, {}},
        {"mgcp/mgcp_restart.pcapng", {}, {}},
        {"rtp/DLT_NULL.a.pcap",
         {},
         {
             {"127.0.0.1:12004", "127.0.0.1:12344", 0x9C49CA0A, 249, 0},
             {"::1:12002", "::1:12344", 0xCEAD2A2B, 300, 0},
             {"127.0.0.1:12002", "127.0.0.1:12344", 0x9C49CA0A, 51, 0},
         }},
        {"rtp/G723_1.a.pcap",
         {},
         {
             {"192.168.23.52:13366", "192.168.23.188:16428", 0x537DD627, 392, 0},
         }},
        {"rtp/SIP_DTMF2.pcap",
         {{96}, {}},
         {
             {"192.168.105.172:4376", "192.168.105.110:4376", 0x5711BF84, 666, 0},
             {"192.168.105.110:4374", "192.168.105.172:4376", 0x9A7B5382, 665, 2},
         }},
        {"rtp/dtmf_relay_asymm.pcapng",
         {{98, 101}, {}},
         {
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x0901DF7B, 380, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x0901DF7B, 380, 0},
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x12E5DF7B, 6, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x12E5DF7B, 6, 0},
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x257BDF7B, 11, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x257BDF7B, 11, 0},
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x047CDF7B, 11, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x047CDF7B, 11, 0},
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x14DEDF7B, 13, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x14DEDF7B, 13, 0},
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x0EDFDF7B, 7, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x0EDFDF7B, 7, 0},
             {"10.10.223.107:8266", "10.10.223.123:16482", 0x22DEC981, 594, 0},
             {"10.10.224.2:27156", "10.10.223.107:8268", 0x22DEC981, 598, 1},
             {"10.10.223.107:8268", "10.10.224.2:27156", 0x0465DF7B, 125, 0},
             {"10.10.223.123:16482", "10.10.223.107:8266", 0x0465DF7B, 125, 0},
         }},
        {"rtp/dups.a.pcap",
         {},
         {
             {"123.87.99.93:30716", "97.93.61.248:60710", 0xAE9DD7AF, 384, -1},
         }},
        {"rtp/lost.a.pcap",
         {},
         {
             {"144.209.176.52:36778", "15.3.253.86:60060", 0x0A7328F3, 244, 321},
         }},
        {"rtp/rtcp_multiple_pkts_in_the_same_datagram.pcap", {}, {}},
        {"rtp/rtp.pcapng",
         {{}, {{34, 90000}}},
         {
             {"10.140.67.167:55402", "148.153.85.97:6008", 0xB80974D8, 29, 0},
             {"192.113.193.227:50003", "150.219.118.19:54234", 0x001A757D, 6, 0},
             {"192.113.193.227:50003", "150.219.118.19:54234", 0x001A759F, 12, 0},
             {"150.219.118.19:54234", "192.113.193.227:50003", 0x001A7E73, 7, 0},
             {"10.204.220.71:6000", "10.204.220.171:6000", 0x00001646, 15, 0},
         }},
        {"rtp/rtp_g729abr8.pcapng",
         {},
         {
             {"10.10.214.57:20394", "172.18.110.58:8148", 0x8B44E1A2, 561, 0},
         }},
        {"rtp/rtp_sip_g711alaw_30ms.pcapng",
         {{101}, {}},
         {
             {"192.168.136.40:22682", "10.180.110.58:8456", 0x97D5B2F9, 269, 0},
             {"10.180.110.58:8456", "192.168.136.40:22682", 0x00007A3E, 273, 0},
         }},
        {"rtp/sip-rtp-g711.pcap",
         {{101}, {}},
         {
             {"10.0.2.15:28102", "10.0.2.20:6000", 0x343FFA34, 414, 0},
             {"10.0.2.15:27942", "10.0.2.20:6000", 0x343DA99B, 425, 0},
         }},
        {"rtp/sip-rtp-g726.pcap",
         {{101}, {}},
         {
             {"10.0.2.15:16984", "10.0.2.20:6000", 0x043FFA91, 425, 0},
             {"10.0.2.15:27442", "10.0.2.20:6000", 0x043DA9F8, 425, 0},
             {"10.0.2.15:23040", "10.0.2.20:6000", 0x043FFA7F, 425, 0},
             {"10.0.2.15:22606", "10.0.2.20:6000", 0x043DA9E7, 425, 0},
             {"10.0.2.15:31690", "10.0.2.20:6000", 0x043FFA6E, 425, 0},
             {"10.0.2.15:18180", "10.0.2.20:6000", 0x043DA9D6, 425, 0},
             {"10.0.2.15:28354", "10.0.2.20:6000", 0x043FFA5D, 425, 0},
             {"10.0.2.15:26326", "10.0.2.20:6000", 0x043DA9C4, 425, 0},
         }},
        {"rtp/sip-rtp-g729a.pcap",
         {{101}, {}},
         {
             {"10.0.2.15:28120", "10.0.2.20:6000", 0x044559A1, 425, 0},
         }},
        {"rtp/sip-rtp-gsm.pcap",
         {{101}, {}},
         {
             {"10.0.2.15:18924", "10.0.2.20:6000", 0x043DAAF1, 425, 0},
         }},
        {"rtp/sip-rtp-opus.pcap",
         {{101}, {{99, 48000}}},
         {
             {"10.0.2.15:24196", "10.0.2.20:6000", 0x043EEE04, 425, 0},
         }},
        {"sccp/sccp_cme_init.pcapng", {}, {}},
        {"sccp/sccp_fxs_inbound.pcapng",
         {},
         {
             {"172.29.183.213:26420", "10.180.110.57:16394", 0x9E51F8D4, 232, -2},
             {"10.180.110.57:16394", "172.29.183.213:26420", 0x0D2A6E39, 234, 0},
         }},
        {"sccp/sccp_hw_xcode.pcapng",
         {},
         {
             {"192.168.136.40:20394", "10.180.110.58:8148", 0x8B44E1A2, 561, 0},
         }},
        {"sccp/sccp_outbound_call.pcapng", {}, {}},
        {"sccp/sccp_phone_register.pcapng", {}, {}},
        {"sccp/skinny.pcap",
         {},
         {
             {"192.168.195.50:17732", "192.168.193.24:9400", 0x7C1071F3, 15, 0},
             {"192.168.195.58:32152", "192.168.193.24:9396", 0x1E063B22, 16, 0},
             {"192.168.195.50:17718", "192.168.195.58:32144", 0x7C1071E2, 33, -16},
             {"192.168.195.50:17726", "192.168.193.24:9399", 0x7C1071E8, 17, 0},
             {"192.168.195.58:32144", "192.168.195.50:17718", 0xF6BF57DC, 36, -18},
             {"192.168.195.58:32150", "192.168.193.24:9395", 0xF6BF57E2, 18, 0},
         }},
        {"sip/DTMFsipinfo.pcap", {{101}, {}}, {}},
        {"sip/aaa.pcap",
         {},
         {
             {"192.168.1.2:30000", "212.242.33.36:40392", 0x3796CB71, 9, 0},
         }},
        {"sip/fragmented_tcp_sip.pcap", {}, {}},
        {"sip/fragmented_udp_sip.pcap", {}, {}},
        {"sip/ipip.pcap", {{101, 103}, {}}, {}},
        {"sip/ipv6frag.pcap", {{120, 121}, {}}, {}},
        {"sip/sip-body-large.pcap", {}, {}},
        {"sip/sip-compact-form.pcap", {}, {}},
        {"sip/sip_basic_eo_180.pcapng",
         {{101}, {}},
         {
             {"192.168.136.40:29956", "10.180.110.58:8344", 0xA814C829, 366, 0},
             {"10.180.110.58:8344", "192.168.136.40:29956", 0x00007AE4, 266, 0},
         }},
        {"sip/sip_hold_resume.pcapng",
         {{101}, {}},
         {
             {"192.168.136.40:23890", "10.180.110.58:8380", 0xE7EC9095, 190, 1},
             {"10.180.110.58:8380", "10.180.110.48:24646", 0x00007A8E, 384, 0},
             {"10.180.110.48:24646", "10.180.110.58:8380", 0x00000689, 710, 0},
             {"192.168.136.40:23890", "10.180.110.58:8380", 0x637C9B68, 62, 0},
             {"10.180.110.58:8380", "192.168.136.40:23890", 0x00007A8E, 35, 384},
         }},
        {"sip/sip_non_default_port.pcap", {{101}, {}}, {}},
        {"sip/sip_prack_do_183.pcapng",
         {{101}, {}},
         {
             {"192.168.136.40:27742", "10.180.110.58:8354", 0x788FE8BA, 545, 0},
             {"10.180.110.58:8354", "192.168.136.40:27742", 0x00007AC4, 329, 0},
             {"10.180.110.58:8354", "192.168.136.40:27742", 0x00007AC6, 1, 0},
         }},
        {"sip/sip_recording_siprec.pcapng",
         {{101}, {}},
         {
             {"10.180.110.58:8088", "10.180.110.65:8002", 0xDBB5E08B, 1057, 0},
             {"10.180.110.58:8084", "192.168.136.40:23920", 0xDBB5E08B, 1057, 0},
             {"10.27.16.225:16756", "10.180.110.58:8082", 0xDBB5E08B, 1058, 0},
             {"10.180.110.58:8086", "10.180.110.65:6000", 0x1A0FEF7A, 1584, 0},
             {"10.180.110.58:8082", "10.27.16.225:16756", 0x1A0FEF7A, 1584, 0},
             {"192.168.136.40:23920", "10.180.110.58:8084", 0x1A0FEF7A, 1587, 0},
         }},
        {"sip/sip_refer_transfer.pcapng", {{101}, {}}, {}},
        {"sip/sip_register.pcapng", {}, {}},
        {"sip/sipp_sll.pcap", {}, {}},
        {"tdm/mgcp_isdn_pri_call.pcapng",
         {{100}, {}},
         {
             {"10.10.224.10:30700", "10.10.223.105:16578", 0xB2B736FD, 330, 1},
             {"10.10.223.105:16578", "10.10.224.10:30700", 0x00FDDF69, 354, 0},
         }},
    };
    // Each entry waives one check for one stream, and the others still hold: the stream from port
    // 12002 is excused its counts but not its jitter. None is marked "unseen", so at present every
    // measured stream has to be one of tshark's.
    const std::vector<Difference> differences = {
        {"h323/1filtered.pcap",
         {"174.132.174.114:21982", "8.19.97.196:13934", 0x23157D23},
         "jitter: the stream's first packets come with gaps, and RFC 3550 A.1 keeps them on probation, "
         "unmeasured"},
        {"h323/1filtered.pcap",
         {"174.120.125.35:18530", "174.132.174.114:21980", 0x23157D23},
         "jitter: as its other leg"},
        {"rtp/DLT_NULL.a.pcap",
         {"127.0.0.1:12002", "127.0.0.1:12344", 0x9C49CA0A},
         "counts: the sender moves from port 12002 to 12004 after 51 packets; a stream is its source address "
         "and "
         "SSRC, so this is one stream of 300 where tshark sees 51 and 249"},
        {"rtp/DLT_NULL.a.pcap",
         {"127.0.0.1:12004", "127.0.0.1:12344", 0x9C49CA0A},
         "missing: part of the stream from port 12002"},
        {"rtp/dups.a.pcap",
         {"123.87.99.93:30716", "97.93.61.248:60710", 0xAE9DD7AF},
         "jitter: the copy of the first packet comes while the stream is on probation (RFC 3550 A.1), "
         "unmeasured"},
    };
    std::set<std::string_view> captures;
    for (const CaptureCase& test : cases) {
        captures.insert(test.capture);
        // Points into the case table, which outlives the map. Two rows with the same endpoints and
        // SSRC would fall together here, with the later one winning.
        std::map<StreamKey, const TsharkStream*> tshark;
        for (const TsharkStream& stream : test.tshark) {
            tshark[{stream.source, stream.destination, stream.ssrc}] = &stream;
        }
        // Collects every key measured for this capture, for the reverse comparison after the loop.
        std::set<StreamKey> seen;
        for (const MeasuredStream& stream : MeasureCapture(RealCapture(test.capture), test.facts)) {
            seen.insert(stream.key);
            // Holds all of a stream's figures, so that any one failed check shows the others as
            // well. The switch back to decimal matters, as the hexadecimal mode set for the SSRC
            // would otherwise stay on for the counts.
            std::ostringstream name;
            name << test.capture << ' ' << stream.key.source << " -> " << stream.key.destination << " 0x"
                 << std::hex << stream.key.ssrc << std::dec << ": received " << stream.received << ", lost "
                 << stream.lost << ", duplicates " << stream.duplicates << ", maximum jitter "
                 << stream.maximumJitter << ", by RFC 3550 " << stream.referenceJitter;
            const auto differs = [&](std::string_view what) {
                return std::ranges::any_of(differences, [&](const Difference& difference) {
                    return difference.capture == test.capture && difference.key == stream.key &&
                           difference.why.starts_with(what);
                });
            };
            // Comes before the lookup in tshark's list, because the reference is worked out here
            // and is there even for a stream that tshark doesn't know.
            if (!differs("jitter")) {
                EXPECT_NEAR(stream.maximumJitter, stream.referenceJitter, 1) << name.str();
            }
            const auto found = tshark.find(stream.key);
            if (found == tshark.end()) {
                EXPECT_TRUE(differs("unseen")) << name.str() << " is not one of tshark's streams";
                continue;
            }
            if (!differs("counts")) {
                // Splits tshark's net figure into Tamsor's two counts: 1711 means 1711 lost and no
                // duplicates, while -16 means none lost and 16 duplicates. The limit at 0 comes
                // before the cast, which would turn a negative number into a huge one.
                const std::int32_t lost = found->second->lost;
                EXPECT_EQ(stream.received, found->second->received) << name.str();
                EXPECT_EQ(stream.lost, static_cast<std::uint32_t>(std::max(lost, 0))) << name.str();
                EXPECT_EQ(stream.duplicates, static_cast<std::uint32_t>(std::max(-lost, 0))) << name.str();
            }
        }
        // The other direction: the loop above can't notice a stream that Tamsor failed to find, so
        // each of tshark's streams must have been seen or be listed as missing.
        for (const auto& [key, stream] : tshark) {
            const bool explained = std::ranges::any_of(differences, [&](const Difference& difference) {
                return difference.capture == test.capture && difference.key == key &&
                       difference.why.starts_with("missing");
            });
            EXPECT_TRUE(seen.contains(key) || explained)
                << test.capture << ' ' << key.source << " -> " << key.destination << " 0x" << std::hex
                << key.ssrc << " is tshark's but no stream here";
        }
    }
    CFrameDatabase::Instance().CreateStore(kStoreFrames, kStoreFrames, kStoreFrames);
}

// Each of these streams goes from an endpoint that its call announced to one that nobody announced, as
// where the other party is behind NAT, and is now part of that call.
TEST(CaptureStreams, StreamsSentFromAnAnnouncedEndpointAreInItsCall) {
    SKIP_WITHOUT_CAPTURES();
    struct Case {
        std::string_view capture;
        CaptureFacts facts;
        TsharkStream stream;  // As in the table above.
    };
    // The loss figures here are all zero or more, and they need to be: they are cast straight to
    // unsigned below, without the split into lost and duplicates that the larger test makes.
    const Case cases[] = {
        {"sip/sip_prack_do_183.pcapng",
         {{101}, {}},
         {"10.180.110.58:8354", "192.168.136.40:27742", 0x00007AC4, 329, 0}},
        {"sip/sip_basic_eo_180.pcapng",
         {{101}, {}},
         {"10.180.110.58:8344", "192.168.136.40:29956", 0x00007AE4, 266, 0}},
        {"rtp/rtp_sip_g711alaw_30ms.pcapng",
         {{101}, {}},
         {"10.180.110.58:8456", "192.168.136.40:22682", 0x00007A3E, 273, 0}},
        {"sip/sip_recording_siprec.pcapng",
         {{101}, {}},
         {"10.180.110.58:8084", "192.168.136.40:23920", 0xDBB5E08B, 1057, 0}},
        {"sip/sip_recording_siprec.pcapng",
         {{101}, {}},
         {"10.180.110.58:8082", "10.27.16.225:16756", 0x1A0FEF7A, 1584, 0}},
        {"sip/sip_hold_resume.pcapng",
         {{101}, {}},
         {"10.180.110.58:8380", "192.168.136.40:23890", 0x00007A8E, 35, 384}},
        {"mgcp/mgcp_dtmf_oob.pcapng",
         {{100}, {}},
         {"10.180.110.57:16388", "172.29.183.213:23712", 0x00C36E39, 337, 0}},
        {"mgcp/mgcp_fxs_inbound.pcapng",
         {{100}, {}},
         {"10.180.110.57:16386", "172.29.183.213:28842", 0x00F46E39, 334, 0}},
        // Both SDP bodies name the gateway's two lines; the media passes through an address that neither
        // names, and this line sends from the port of its own SDP.
        {"rtp/SIP_DTMF2.pcap",
         {{96}, {}},
         {"192.168.105.110:4374", "192.168.105.172:4376", 0x9A7B5382, 665, 2}},
    };
    for (const Case& test : cases) {
        const StreamKey key{test.stream.source, test.stream.destination, test.stream.ssrc};
        // The capture is imported and walked afresh for each case, also where two cases name the
        // same file.
        const std::vector<MeasuredStream> measured = MeasureCapture(RealCapture(test.capture), test.facts);
        const auto found = std::ranges::find(measured, key, &MeasuredStream::key);
        // Fatal, because the iterator is dereferenced in the lines that follow.
        ASSERT_NE(found, measured.end()) << test.capture << ' ' << key.source << " -> " << key.destination;
        // The point of this test. The table test compares figures only, and would pass just as
        // well if the stream had been opened on its own outside the call.
        EXPECT_TRUE(found->inCall) << test.capture << ' ' << key.source;
        EXPECT_EQ(found->received, test.stream.received) << test.capture << ' ' << key.source;
        EXPECT_EQ(found->lost, static_cast<std::uint32_t>(test.stream.lost))
            << test.capture << ' ' << key.source;
        EXPECT_NEAR(found->maximumJitter, found->referenceJitter, 1) << test.capture << ' ' << key.source;
    }
    CFrameDatabase::Instance().CreateStore(kStoreFrames, kStoreFrames, kStoreFrames);
}

// The voice of the first stream of the capture's call whose codec has that name, as a receiver plays it.
std::vector<std::int16_t> DecodeCallVoice(const std::filesystem::path& capture, std::string_view codec,
                                          const TempFolder& folder) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.CreateStore(kStoreFrames, kStoreFrames, 1000);
    EXPECT_EQ(database.ImportFile({&capture, 1}), FileErrorCode::None);
    const FrameRange range = database.GetStore().GetKeptRange();
    for (FrameNumber number = range.first; number < range.end; ++number) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
        // Only a SIP frame that can start a call is tried. The search goes on to the next such
        // frame when none of the call's streams has the codec.
        if (!frame || frame->layer->GetTypeId() != LayerTypeId::Sip || !frame->layer->StartsCall()) {
            continue;
        }
        CCallFlow flow;
        CallLegCounter::RestartIfHigh();
        flow.Build(number, kDefaultCallSearchWindow);
        flow.SortEntries();
        for (const CallStream& stream : CollectStreams(flow)) {
            const std::optional<CallStream::FirstVoice> voice = stream.FindFirstVoice();
            // The descriptor may be null even where a voice was found, so it is tested before its
            // name is read.
            if (!voice || !voice->descriptor || voice->descriptor->GetName() != codec) {
                continue;
            }
            CRtpStreamStats stats;
            const std::unique_ptr<CJitterBuffer> emulator = CreateJitterBufferEmulator({});
            // One replay feeds both the statistics and the jitter buffer; Measure leaves the
            // buffer out, as it needs only the figures.
            stream.Replay(stats, emulator.get());
            EXPECT_TRUE(emulator->DecodeToFile(folder / "voice.pcm", 0, 0));
            // The samples are read back before the function returns, so the next call with the
            // same folder can write to the same file name.
            const std::string bytes = ReadFile(folder / "voice.pcm");
            // Two bytes make one sample. The size is rounded down, and copying that many whole
            // samples keeps an odd last byte from running past the end of the vector.
            std::vector<std::int16_t> samples(bytes.size() / 2);
            std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
            return samples;
        }
    }
    // No call has a stream of that codec. The caller notices, since an empty recording fails its
    // size check or correlates as 0.
    return {};
}

// The normalised cross-correlation of two recordings at the lag, within 20 ms, where it is largest.
double BestCorrelation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    // 160 samples are 20 ms at 8000 Hz. The two recordings may start a little apart, and at the
    // wrong lag even identical voices correlate poorly.
    constexpr int kMaxLag = 160;
    double best = 0;
    for (int lag = -kMaxLag; lag <= kMaxLag; ++lag) {
        double product = 0;
        double energyA = 0;
        double energyB = 0;
        // Leaves the largest lag free at both ends, so that b[i + lag] stays in range for every
        // lag: with 8000 samples, i runs from 160 to 7839 and the index from 0 to 7999. A negative
        // lag wraps when it is added to the unsigned i, but the sum comes out right.
        for (std::size_t i = kMaxLag; i + kMaxLag < std::min(a.size(), b.size()); ++i) {
            const double x = a[i];
            const double y = b[i + lag];
            product += x * y;
            energyA += x * x;
            energyB += y * y;
        }
        // Dividing by the energies takes out the level, so a quieter copy of the same voice still
        // scores 1. With empty or silent input the quotient is 0/0, not a number; std::max then
        // keeps its first argument, so best has to stand first and the result is 0.
        best = std::max(best, product / std::sqrt(energyA * energyB));
    }
    return best;
}

// The capture holds one recording sent in each G.726 packing; the G.711 capture holds it too, and its
// samples come from the plain G.711 expansion.
TEST(CaptureStreams, G726InBothPackingsIsTheSameVoice) {
    SKIP_WITHOUT_CAPTURES();
    const TempFolder folder;
    const std::filesystem::path g726 = RealCapture("rtp/sip-rtp-g726.pcap");
    const std::vector<std::int16_t> rfc3551 = DecodeCallVoice(g726, "G.726-32", folder);
    const std::vector<std::int16_t> aal2 = DecodeCallVoice(g726, "AAL2-G.726-32", folder);
    const std::vector<std::int16_t> g711 =
        DecodeCallVoice(RealCapture("rtp/sip-rtp-g711.pcap"), "PCMU", folder);
    // More than 8000 samples is over a second of voice at 8000 Hz. This makes sure that the
    // correlations below rest on real audio and not on a handful of samples.
    ASSERT_GT(rfc3551.size(), 8000U);
    // The two packings put the pair of 4-bit codes in each byte in opposite order. Reading one as
    // the other would swap neighbouring codes and spoil the decoded voice, so a high match shows
    // that each was unpacked in its own order.
    EXPECT_GE(BestCorrelation(rfc3551, aal2), 0.99);
    // The first comparison would also pass if both G.726 decodings were wrong in the same way;
    // G.711 doesn't go through that decoder and settles it.
    EXPECT_GE(BestCorrelation(rfc3551, g711), 0.99);
    CFrameDatabase::Instance().CreateStore(kStoreFrames, kStoreFrames, kStoreFrames);
}

}  // namespace
}  // namespace tamsor::test
