// The traffic counters, as the processing worker counts decoded frames into the frame database.
#include <gmock/gmock.h>

#include <map>
#include <thread>

#include "engine/base/traffic_statistics.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/decoding/decode_engine.h"
#include "tests/support/engine/recording_host.h"
#include "tests/support/packets/h323_packets.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/packets/tdm_packets.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;
using test::Host;
using test::Packet;
using test::PacketWriter;
using C = TrafficCounter;

// What carries a frame's message, which decides the counters below its own.
enum class Carrier { Udp, Tcp, Span };

struct CountedFrame {
    std::string_view what;
    Packet bytes;
    Carrier carrier;
    std::vector<TrafficCounter> counters;  // its own, each once
    TdmLinkSubtype subtype = TdmLinkSubtype::Q921;
};

const Host kAlice{"10.0.0.1", 5060};
const Host kBob{"10.0.0.2", 5060};
constexpr std::uint16_t kFaxPort = 4002;
constexpr std::uint16_t kH245Port = 1232;
constexpr std::uint16_t kBackhaulPort = 2428;

CountedFrame Sip(std::string_view what, const std::string& text, std::vector<TrafficCounter> counters) {
    counters.insert(counters.begin(), C::SipPackets);
    return {what, test::UdpFrame(kAlice, kBob, text), Carrier::Udp, std::move(counters)};
}

CountedFrame SipResponse(std::string_view status, std::vector<TrafficCounter> counters) {
    return Sip(status, test::SipDialog{}.Response(status), std::move(counters));
}

CountedFrame Udp(std::string_view what, const Host& from, const Host& to, const Packet& payload,
                 std::vector<TrafficCounter> counters) {
    return {what, test::UdpFrame(from, to, payload), Carrier::Udp, std::move(counters)};
}

CountedFrame Mgcp(std::string_view text, std::vector<TrafficCounter> counters) {
    counters.insert(counters.begin(), C::MgcpPackets);
    return {text, test::UdpFrame({"10.0.0.1", 2727}, {"10.0.0.2", 2427}, text), Carrier::Udp,
            std::move(counters)};
}

CountedFrame Megaco(std::string_view text, std::vector<TrafficCounter> counters) {
    counters.insert(counters.begin(), C::MegacoPackets);
    return {text, test::UdpFrame({"10.0.0.1", 2944}, {"10.0.0.2", 2944}, "!/1 x\n" + std::string(text)),
            Carrier::Udp, std::move(counters)};
}

Packet Tpkt(const Packet& message) {
    return PacketWriter().U8(3).U8(0).U16(static_cast<std::uint32_t>(message.size() + 4)).Add(message).Get();
}

// The messages of one connection follow each other in its byte stream.
CountedFrame H225(test::TcpConnection& connection, std::uint8_t type, std::vector<TrafficCounter> counters) {
    counters.insert(counters.begin(), {C::H323Packets, C::H225Packets});
    return {"H.225", connection.FromClient(Tpkt(test::Q931Message(1, type))), Carrier::Tcp,
            std::move(counters)};
}

CountedFrame Isdn(std::uint8_t type, std::vector<TrafficCounter> counters,
                  TdmLinkSubtype subtype = TdmLinkSubtype::Q921) {
    counters.insert(counters.begin(), C::IsdnPackets);
    return {"ISDN", test::LapdInformation(test::Q931Message(1, type)), Carrier::Span, std::move(counters),
            subtype};
}

CountedFrame Msu(std::string_view what, std::uint8_t serviceIndicator, const Packet& userPart,
                 std::vector<TrafficCounter> counters) {
    counters.insert(counters.begin(), {C::Ss7Packets, C::Ss7Msu});
    return {what, test::Mtp2Msu(test::Ss7Label::Itu, serviceIndicator, 1, 2, 0, userPart), Carrier::Span,
            std::move(counters), TdmLinkSubtype::Q703};
}

CountedFrame Isup(std::uint8_t type, std::vector<TrafficCounter> counters) {
    return Msu("ISUP", 5, test::IsupWithoutParameters(17, type), std::move(counters));
}

CountedFrame Tup(std::uint8_t code, std::vector<TrafficCounter> counters) {
    return Msu("TUP", 4, PacketWriter().U8(1).U8(code).Get(), std::move(counters));
}

// An IFP packet in UDPTL number `sequenceNumber`, to the port that the first frame's offer announced.
CountedFrame T38(std::uint16_t sequenceNumber, const Packet& ifp, TrafficCounter kind) {
    const Packet udptl =
        PacketWriter().U16(sequenceNumber).U8(static_cast<std::uint32_t>(ifp.size())).Add(ifp).U16(0).Get();
    return Udp("T.38", kBob.WithPort(kFaxPort), kAlice.WithPort(kFaxPort), udptl, {C::T38FaxPackets, kind});
}

// Each frame raises its own counters once and those of its carrier; together they raise every counter
// that decoding feeds.
std::vector<CountedFrame> Frames() {
    test::TcpConnection h225({"10.1.6.17", 11000}, {"10.1.6.18", 1720});
    test::TcpConnection backhaul({"10.0.0.1", 13355}, {"10.0.0.2", kBackhaulPort});
    const Packet q931Setup = test::Q931Message(0x0102, 5);
    const Packet backhauled = PacketWriter()
                                  .Add(test::FromHex("00 04 00 00 00 11 80 00 00 01"))
                                  .U16(q931Setup.size())
                                  .Add(q931Setup)
                                  .Get();
    return {
        Sip("INVITE with a fax offer",
            test::SipDialog{}.Request("INVITE", test::FaxSdp(kAlice.WithPort(kFaxPort))), {C::SipInvites}),
        {"REGISTER over TCP",
         test::TcpFrame(kAlice.WithPort(5061), kBob, test::SipDialog{}.Request("REGISTER")),
         Carrier::Tcp,
         {C::SipPackets, C::SipRegisters}},
        Sip("ACK", test::SipDialog{}.Request("ACK"), {C::SipAcks}),
        Sip("BYE", test::SipDialog{}.Request("BYE"), {C::SipByes}),
        Sip("CANCEL", test::SipDialog{}.Request("CANCEL"), {C::SipCancels}),
        Sip("OPTIONS", test::SipDialog{}.Request("OPTIONS"), {}),
        SipResponse("180 Ringing", {C::Sip1xx}),
        SipResponse("200 OK", {C::Sip2xx}),
        SipResponse("302 Moved Temporarily", {C::Sip3xx}),
        SipResponse("404 Not Found", {C::Sip4xxError}),
        SipResponse("503 Service Unavailable", {C::Sip5xxError}),
        SipResponse("603 Decline", {C::Sip6xxError}),
        SipResponse("700 Beyond", {}),

        Mgcp("CRCX 1 aaln/1@gw MGCP 1.0\r\n", {C::MgcpCrcxs}),
        Mgcp("MDCX 2 aaln/1@gw MGCP 1.0\r\n", {C::MgcpMdcxs}),
        Mgcp("DLCX 3 aaln/1@gw MGCP 1.0\r\n", {C::MgcpDlcxs}),
        Mgcp("RQNT 4 aaln/1@gw MGCP 1.0\r\n", {}),
        Mgcp("400 4 Transient\r\n", {C::MgcpErrors}),
        Mgcp("399 4 Odd\r\n", {}),

        Megaco("T=1{C=5{A=t1,S=t2,MF=t3,MV=t4}}", {C::MegacoAdds, C::MegacoSubtracts, C::MegacoModifies}),
        Megaco("ER=402{\"Unauthorized\"}", {C::MegacoErrors}),
        Megaco("P=1{ER=500{}}", {C::MegacoErrors}),
        Megaco("P=1{C=5{S=t1,ER=501{}}}", {C::MegacoSubtracts, C::MegacoErrors}),
        Megaco("P=1{C=5{MF=t1{ER=502{}}}}", {C::MegacoModifies, C::MegacoErrors}),

        H225(h225, 5, {C::H225Setup}),
        H225(h225, 2, {C::H225CallProceeding}),
        H225(h225, 1, {C::H225Alerting}),
        H225(h225, 7, {C::H225Connect}),
        H225(h225, 90, {C::H225ReleaseComplete}),
        H225(h225, 3, {}),
        {"H.245",
         test::TcpFrame({"10.1.3.144", 11001}, {"10.1.3.143", kH245Port}, test::H245OpenLogicalChannelAck()),
         Carrier::Tcp,
         {C::H323Packets, C::H245Packets}},
        Udp("RAS", {"17.2.0.124", 2034}, {"17.2.0.161", 1719}, test::RasAdmissionRequest(),
            {C::H323Packets, C::H225RasPackets}),

        Udp("RTP", {"10.0.0.1", 16384}, {"10.0.0.2", 20000}, test::RtpPacket(), {C::RtpPackets}),
        Udp("RFC 2833", {"10.0.0.1", 16384}, {"10.0.0.2", 20000},
            test::RtpPacket({.payloadType = 101, .sequenceNumber = 1}, test::TelephoneEventPayload(5)),
            {C::RtpPackets, C::Rfc2833Packets}),
        Udp("RTCP", {"10.0.0.1", 16385}, {"10.0.0.2", 20001}, test::RtcpSenderReport(0x11223344, 1, 8000),
            {C::RtcpPackets}),
        T38(1, {0x02}, C::T38T30MsgPackets),
        T38(2, test::FromHex("c0 01 80 0002 ffc801"), C::T38DataPackets),

        {"RR", test::LapdReceiveReady(), Carrier::Span, {C::IsdnPackets, C::IsdnRr}},
        Isdn(5, {C::IsdnSetup}),
        Isdn(2, {C::IsdnCallProceeding}),
        Isdn(1, {C::IsdnAlerting}),
        Isdn(7, {C::IsdnConnect}),
        Isdn(15, {C::IsdnConnectAck}),
        Isdn(69, {C::IsdnDisconnect}),
        Isdn(77, {C::IsdnRelease}),
        Isdn(90, {C::IsdnReleaseComplete}),
        Isdn(3, {}),
        Isdn(5, {C::IsdnSetup}, TdmLinkSubtype::Qsig),
        // Backhauled over TCP: its message counts, but the packet counter is the span's.
        {"Q.931 over TCP", backhaul.FromClient(backhauled), Carrier::Tcp, {C::IsdnSetup}},

        {"LSSU", test::Mtp2Lssu(1), Carrier::Span, {C::Ss7Packets, C::Ss7Lssu}, TdmLinkSubtype::Mtp2},
        Msu("SNM", 0, test::FromHex("17 00"), {C::Ss7Snm}),
        Msu("MTN", 2, test::FromHex("11 20 aa bb"), {C::Ss7Mtns}),
        Isup(1, {C::Ss7IsupIam}),
        Isup(6, {C::Ss7IsupAcm}),
        Isup(9, {C::Ss7IsupAnm}),
        Isup(12, {C::Ss7IsupRelease}),
        Isup(16, {C::Ss7IsupReleaseComplete}),
        Isup(44, {}),
        Tup(0x11, {C::Ss7TupIam}),
        Tup(0x14, {C::Ss7TupAcm}),
        Tup(0x06, {C::Ss7TupAnu}),
        Tup(0x46, {C::Ss7TupClf}),
        Tup(0x17, {C::Ss7TupRlg}),
    };
}

std::map<TrafficCounter, std::uint64_t> Expected(const std::vector<CountedFrame>& frames) {
    std::map<TrafficCounter, std::uint64_t> expected;
    for (const CountedFrame& frame : frames) {
        for (const TrafficCounter counter : frame.counters) {
            ++expected[counter];
        }
        if (frame.carrier != Carrier::Span) {
            ++expected[frame.carrier == Carrier::Udp ? C::UdpPackets : C::TcpPackets];
            ++expected[C::IpPackets];
            ++expected[C::EthernetPackets];
            expected[C::EthernetBytes] += frame.bytes.size();
        }
    }
    return expected;
}

class TrafficCounting : public testing::Test {
protected:
    void SetUp() override {
        CDecodeEngine::Instance().SetPortProtocol(kH245Port, PortProtocolId::H245, TransportCode::Tcp);
        CDecodeEngine::Instance().SetPortProtocol(kBackhaulPort, PortProtocolId::IsdnBackhaul,
                                                  TransportCode::Tcp);
    }
    void TearDown() override {
        database.StopCapture();
        CDecodeEngine::Instance().RemovePortProtocol(kH245Port, TransportCode::Tcp);
        CDecodeEngine::Instance().RemovePortProtocol(kBackhaulPort, TransportCode::Tcp);
    }

    void Insert(const Packet& bytes, std::optional<TdmLinkSubtype> span = std::nullopt,
                std::chrono::milliseconds delay = 0ms) {
        const FrameTime time{100, sent_++};
        std::unique_ptr<CFrame> frame;
        if (span) {
            frame = std::make_unique<CTdmFrame>(bytes, time, 0, *span);
        } else {
            frame = std::make_unique<CEthFrame>(bytes, time);
        }
        database.GetQueue().Insert(std::move(frame), delay == 0ms ? FrameTime{} : time, delay);
    }

    bool WaitForStored(std::uint32_t count) const {
        for (int tries = 0; tries < 1000 && database.GetStore().GetCount() < count; ++tries) {
            std::this_thread::sleep_for(10ms);
        }
        return database.GetStore().GetCount() == count;
    }

    test::RecordingHost host;
    CFrameDatabase database;

private:
    std::uint32_t sent_ = 0;
};

TEST_F(TrafficCounting, EveryCounterOfADecodedProtocolCountsWhatItsTableSays) {
    const std::vector<CountedFrame> frames = Frames();
    database.StartCapture();
    for (const CountedFrame& frame : frames) {
        Insert(frame.bytes, frame.carrier == Carrier::Span ? std::optional(frame.subtype) : std::nullopt);
    }
    ASSERT_TRUE(database.IsIdle(60s));
    ASSERT_EQ(database.GetStore().GetCount(), frames.size());
    for (std::size_t index = 0; index < frames.size(); ++index) {
        SCOPED_TRACE(frames[index].what);
        EXPECT_THAT(std::string(database.GetStore().GetAt(index)->GetName()),
                    testing::Not(testing::IsEmpty()));
    }

    std::map<TrafficCounter, std::uint64_t> expected = Expected(frames);
    const CTrafficStatistics& statistics = database.GetStatistics();
    for (std::size_t number = 0; number < static_cast<std::size_t>(C::Throughput); ++number) {
        const auto counter = static_cast<TrafficCounter>(number);
        SCOPED_TRACE(CTrafficStatistics::GetName(counter));
        EXPECT_GT(expected[counter], 0u) << "no frame feeds it";
        EXPECT_EQ(statistics.Get(counter), expected[counter]);
    }
}

// Real captures, and what tshark (with its RTP heuristic) counts in them.
TEST_F(TrafficCounting, RealCapturesCountAsAnIndependentDecoderDoes) {
    SKIP_WITHOUT_CAPTURES();
    struct Capture {
        std::string_view name;
        std::vector<std::pair<TrafficCounter, std::uint64_t>> counts;
    };
    const Capture captures[] = {
        // 691 frames, 647 of them IP. The 21 keep-alives of blanks to port 5060, which tshark leaves
        // undecoded, are SIP packets here.
        {"sip/aaa.pcap",
         {{C::EthernetBytes, 99997},
          {C::EthernetPackets, 691},
          {C::IpPackets, 647},
          {C::TcpPackets, 57},
          {C::UdpPackets, 590},
          {C::SipPackets, 81 + 21},
          {C::SipInvites, 11},
          {C::SipRegisters, 18},
          {C::SipAcks, 7},
          {C::SipByes, 0},
          {C::SipCancels, 11},
          {C::Sip1xx, 8},
          {C::Sip2xx, 3},
          {C::Sip3xx, 0},
          {C::Sip4xxError, 23},
          {C::Sip5xxError, 0},
          {C::Sip6xxError, 0}}},
        {"mgcp/mgcp.pcap",
         {{C::EthernetPackets, 29}, {C::MgcpPackets, 23}, {C::MgcpCrcxs, 0}, {C::MgcpErrors, 3}}},
        {"rtp/SIP_DTMF2.pcap", {{C::RtpPackets, 1331}, {C::Rfc2833Packets, 35}, {C::RtcpPackets, 0}}},
    };
    for (const Capture& capture : captures) {
        SCOPED_TRACE(capture.name);
        database.Clear();
        const std::filesystem::path path = test::RealCapture(capture.name);
        ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
        for (const auto& [counter, count] : capture.counts) {
            EXPECT_EQ(database.GetStatistics().Get(counter), count) << CTrafficStatistics::GetName(counter);
        }
    }
}

// The meter runs on the first frame and then at most once a second, on the frames of the interval.
TEST_F(TrafficCounting, TheMeterGivesTheBacklogAndTheRateOfTheLastInterval) {
    Insert(test::UdpFrame(kAlice, kBob, "first"));
    Insert(test::UdpFrame(kAlice, kBob, "much later"), std::nullopt, 60s);
    database.StartCapture();
    ASSERT_TRUE(WaitForStored(1));
    const CTrafficStatistics& statistics = database.GetStatistics();
    EXPECT_EQ(statistics.Get(C::QueueBackup), 1u);

    std::this_thread::sleep_for(1100ms);
    const Packet large = test::UdpFrame(kAlice, {"10.0.0.2", 40000}, Packet(30000, 0x55));
    Insert(large);
    ASSERT_TRUE(WaitForStored(2));
    // The worker measures once it has handed the frame on.
    for (int tries = 0; tries < 1000 && statistics.Get(C::Throughput) == 0; ++tries) {
        std::this_thread::sleep_for(10ms);
    }
    // Bytes a millisecond are kilobits a second over eight; the interval was more than a second long.
    EXPECT_GT(statistics.Get(C::Throughput), 0u);
    EXPECT_LE(statistics.Get(C::Throughput), large.size() * 8 / 1100);
    EXPECT_EQ(statistics.Get(C::QueueBackup), 1u);
}

}  // namespace
}  // namespace tamsor
