// The H.323 criteria, asked of H.225 call signalling, RAS and H.245 messages.
#include <gtest/gtest.h>

#include "tests/engine/layers/filter/criterion_rows.h"
#include "tests/support/packets/h323_packets.h"
#include "tests/support/packets/tdm_packets.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

const Host kCaller{"10.1.6.17", 11000};
const Host kCallee{"10.1.6.18", 1720};
const Host kEndpoint{"17.2.0.124", 2034};
const Host kGatekeeper{"17.2.0.161", 1719};
const Host kH245Caller{"10.1.3.144", 11001};
const Host kH245Callee{"10.1.3.143", 1232};

Packet Tpkt(const Packet& message) {
    return PacketWriter().U8(3).U8(0).U16(static_cast<std::uint32_t>(message.size() + 4)).Add(message).Get();
}

Scene H225(const Packet& tpkt) {
    TcpConnection connection(kCaller, kCallee);
    return Frames({Eth(connection.FromClient(tpkt))});
}

// A call signalling message without user-user information, as far as the criteria are concerned.
Scene Q931(std::uint8_t type, std::initializer_list<Packet> elements = {},
           std::uint16_t callReference = 0x0102) {
    return H225(Tpkt(Q931Message(callReference, type, elements)));
}

// A SETUP whose user-user information has an empty body and tunnels one QSIG message (H.323 Annex M.1),
// in aligned PER: the body's extension alternative "empty", then the sixth extension of the PDU.
Scene TunnelledQsig(const Packet& qsig) {
    const Packet tunnel = PacketWriter()
                              .U8(0x00)  // no options, the protocol given by its object identifier
                              .U8(3)
                              .Add(FromHex("2b 0c 09"))
                              .U8(1)
                              .U8(static_cast<std::uint32_t>(qsig.size()))
                              .Add(qsig)
                              .Get();
    const Packet information = PacketWriter()
                                   .Add(FromHex("28 10 01 00"))  // extended PDU, body "empty"
                                   .Add(FromHex("0a 08"))        // six extensions, the sixth present
                                   .U8(static_cast<std::uint32_t>(tunnel.size()))
                                   .Add(tunnel)
                                   .Get();
    const Packet userUser = PacketWriter()
                                .U8(0x7E)
                                .U16(static_cast<std::uint32_t>(information.size() + 1))
                                .U8(0x05)
                                .Add(information)
                                .Get();
    return H225(Tpkt(Q931Message(0x0102, 5, {NumberElement(0x70, "9246526"), userUser})));
}

Scene Ras(const Packet& message) {
    return Frames({Eth(UdpFrame(kEndpoint, kGatekeeper, message))});
}

Scene H245(const Packet& tpkt) {
    TcpConnection connection(kH245Caller, kH245Callee);
    return Frames({Eth(connection.FromClient(tpkt))},
                  {{kH245Callee.port, PortProtocolId::H245, TransportCode::Tcp}});
}

Scene Tcp() {
    return Frames({Eth(TcpFrame(kCaller, {"10.1.6.18", 1800}, "hello there"))});
}

// A call whose H.225 messages open their media channels at once.
constexpr std::string_view kFastStart = "h323/1filtered.pcap";

struct MessageType {
    Id id;
    std::uint8_t code;
};

constexpr MessageType kTypes[] = {
    {Id::H323Setup, 5},          {Id::H323CallProceeding, 2},   {Id::H323Alerting, 1},
    {Id::H323Connect, 7},        {Id::H323ReleaseComplete, 90}, {Id::H323Progress, 3},
    {Id::H323SetupAck, 13},      {Id::H323Resume, 38},          {Id::H323ResumeAck, 46},
    {Id::H323ResumeReject, 34},  {Id::H323Suspend, 37},         {Id::H323SuspendAck, 45},
    {Id::H323SuspendReject, 33}, {Id::H323Information, 123},    {Id::H323Notify, 110},
    {Id::H323Status, 125},       {Id::H323StatusEnquiry, 117},
};

std::vector<CriterionRow> MakeRows() {
    std::vector<CriterionRow> rows = {
        {Id::H323Packets, "1", H225(H225Setup()), Tcp()},
        {Id::H323Packets, "1", Ras(RasAdmissionRequest())},
        {Id::H323Packets, "1", H245(H245OpenLogicalChannelAck())},
        {Id::H225Packets, "1", H225(H225Setup()), Ras(RasAdmissionRequest())},
        {Id::H245Packets, "1", H245(H245OpenLogicalChannelAck()), H225(H225Setup())},
        {Id::RasPackets, "1", Ras(RasAdmissionRequest()), H225(H225Setup())},
        {Id::H323CallReference, "258", Q931(5), Q931(5, {}, 0x0103)},
        {Id::H323CalledPartyNumber, "5552000", Q931(5, {NumberElement(0x70, "5552000")}),
         Q931(5, {NumberElement(0x70, "5553000")})},
        {Id::H323CallingPartyNumber, "5551000", Q931(5, {NumberElement(0x6C, "5551000")}),
         Q931(5, {NumberElement(0x70, "5551000")})},
        {Id::H323CallId, kH225CallId, H225(H225Setup()), Q931(5)},
        {Id::H323CallId, kRasCallId, Ras(RasAdmissionRequest()), Ras(RasAdmissionConfirm())},
        // A tunnelled QSIG message answers the QSIG criteria.
        {Id::QsigFrames, "1", TunnelledQsig(Q931Message(7, 5)), H225(H225Setup())},
        {Id::QsigSetup, "1", TunnelledQsig(Q931Message(7, 5)), TunnelledQsig(Q931Message(7, 7))},
        {Id::QsigCalledPartyNumber, "1001", TunnelledQsig(Q931Message(7, 5, {NumberElement(0x70, "1001")})),
         TunnelledQsig(Q931Message(7, 5))},
        {Id::H323CalledPartyNumber, "9246526",
         TunnelledQsig(Q931Message(7, 5, {NumberElement(0x70, "1001")})), Q931(5)},
        {Id::H323CauseCode, "16", Q931(90, {CauseElement(16)}), Q931(90, {CauseElement(17)})},
        // Only real endpoints open media channels in the call signalling itself.
        {Id::H323MediaEndpoint, "174.132.174.114:21980", FromCapture(kFastStart, "fastStart")},
        {Id::H323SdpIpAddress, "174.132.174.114", FromCapture(kFastStart, "fastStart")},
        {Id::H323SdpPortNumber, "21980", FromCapture(kFastStart, "fastStart")},
        {Id::H323SdpIpAddress, "10.1.3.143", H245(H245OpenLogicalChannelAck()),
         H245(H245T38OpenLogicalChannelAck())},
        {Id::H323SdpPortNumber, "5000", H245(H245OpenLogicalChannelAck()),
         H245(H245T38OpenLogicalChannelAck())},
    };
    for (std::size_t index = 0; index < std::size(kTypes); ++index) {
        rows.push_back({kTypes[index].id, "1", Q931(kTypes[index].code),
                        Q931(kTypes[(index + 1) % std::size(kTypes)].code)});
    }
    return rows;
}

}  // namespace

const std::vector<CriterionRow>& H323CriterionRows() {
    static const std::vector<CriterionRow> rows = MakeRows();
    return rows;
}

namespace {

TEST(H323Criteria, EachHoldsOnItsMessageAndNotOnAnother) {
    CheckRows(H323CriterionRows());
}

}  // namespace
}  // namespace tamsor::test
