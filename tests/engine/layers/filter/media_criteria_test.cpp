// The RTP, RTCP and T.38 criteria, asked of media packets; T.38 on the port that a SIP offer announced.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/layers/filter/criterion_rows.h"
#include "tests/support/packets/rtp_packets.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

const Host kSender{"10.0.0.1", 16384};
const Host kReceiver{"10.0.0.2", 20000};

Scene Rtp(const RtpHeader& header, Bytes payload) {
    return Frames({Eth(UdpFrame(kSender, kReceiver, RtpPacket(header, payload)))});
}

Scene Rtp(const RtpHeader& header = {}) {
    return Frames({Eth(UdpFrame(kSender, kReceiver, RtpPacket(header)))});
}

Scene Event(std::uint8_t event) {
    return Rtp({.payloadType = 101}, TelephoneEventPayload(event));
}

Scene Rtcp() {
    return Frames({Eth(UdpFrame(kSender.WithPort(16385), kReceiver.WithPort(20001),
                                RtcpSenderReport(0x11223344, 0x0123456789ABCDEF, 8000)))});
}

// T.38 over UDPTL, to the port of a fax offer.
const Host kOfferer{"10.0.0.1", 5060};
const Host kAnswerer{"10.0.0.2", 5060};
constexpr std::uint16_t kFaxPort = 4002;

Scene Udptl(const Packet& datagram) {
    return Frames({Eth(UdpFrame(kOfferer, kAnswerer,
                                SipDialog{}.Request("INVITE", FaxSdp(kOfferer.WithPort(kFaxPort))))),
                   Eth(UdpFrame(kAnswerer.WithPort(kFaxPort), kOfferer.WithPort(kFaxPort), datagram))});
}

// An IFP packet, in the aligned PER of T.38's first edition, as UDPTL number `sequenceNumber`.
Scene Ifp(const Packet& ifp, std::uint16_t sequenceNumber = 5) {
    return Udptl(
        PacketWriter().U16(sequenceNumber).U8(static_cast<std::uint32_t>(ifp.size())).Add(ifp).U16(0).Get());
}

Scene Indicator(std::uint8_t indicator) {
    return Ifp({static_cast<std::uint8_t>(indicator << 1)});
}

struct IfpField {
    std::uint8_t type;
    Packet data = {};
};

constexpr std::uint8_t kV21 = 0;
constexpr std::uint8_t kV29At9600 = 4;

Scene Data(std::uint8_t modulation, const std::vector<IfpField>& fields) {
    PacketWriter ifp;
    ifp.U8(0xC0 | modulation << 1).U8(static_cast<std::uint32_t>(fields.size()));
    for (const IfpField& field : fields) {
        if (field.data.empty()) {
            ifp.U8(field.type << 4);
        } else {
            ifp.U8(0x80 | field.type << 4)
                .U16(static_cast<std::uint32_t>(field.data.size() - 1))
                .Add(field.data);
        }
    }
    return Ifp(ifp.Get());
}

constexpr std::uint8_t kHdlcData = 0;
constexpr std::uint8_t kHdlcFcsOk = 2;
constexpr std::uint8_t kHdlcFcsBad = 3;
constexpr std::uint8_t kHdlcFcsOkSigEnd = 4;
constexpr std::uint8_t kHdlcFcsBadSigEnd = 5;
constexpr std::uint8_t kT4NonEcmData = 6;
constexpr std::uint8_t kT4NonEcmSigEnd = 7;

// The start of a V.21 HDLC frame: address, control of a final frame, and the facsimile control field.
Scene T30(std::uint8_t control) {
    return Data(kV21, {{kHdlcData, {0xFF, 0xC8, control}}});
}

struct T30Message {
    Id id;
    std::uint8_t control;
};

constexpr T30Message kT30Messages[] = {
    {Id::T30Dis, 0x01}, {Id::T30Csi, 0x02}, {Id::T30Dcs, 0xC1}, {Id::T30Tsi, 0x42}, {Id::T30Cfr, 0x21},
    {Id::T30Eop, 0x74}, {Id::T30Mcf, 0x31}, {Id::T30Dcn, 0xDF}, {Id::T30Fcd, 0x60},
};

std::vector<CriterionRow> MakeRows() {
    std::vector<CriterionRow> rows = {
        {Id::RtpPackets, "1", Rtp(), Rtcp()},
        {Id::RtcpPackets, "1", Rtcp(), Rtp()},
        {Id::RtpPayloadType, "8", Rtp({.payloadType = 8}), Rtp({.payloadType = 0})},
        {Id::Rfc2833Packets, "1", Event(5), Rtp()},
        {Id::Rfc2833Event, "5", Event(5), Event(6)},
        {Id::Rfc2833Event, "*", Event(10), Event(11)},
        {Id::Rfc2833Event, "flash", Event(16), Rtp()},
        {Id::Rfc2833Event, "17", Event(17), Event(16)},
        {Id::RtpSequenceNumber, "513", Rtp({.sequenceNumber = 513}), Rtp({.sequenceNumber = 514})},
        {Id::RtpSsrc, "287454020", Rtp({.ssrc = 0x11223344}), Rtp({.ssrc = 0x11223345})},
        {Id::RtpTimestamp, "8000", Rtp({.timestamp = 8000}), Rtp({.timestamp = 8160})},

        {Id::T38Packets, "1", T30(0x01), Rtp()},
        {Id::T38Indicator, "1", Indicator(1), T30(0x01)},
        {Id::T38Data, "1", T30(0x01), Indicator(1)},
        {Id::T38UdptlSequenceNumber, "5", Ifp({0x02}, 5), Ifp({0x02}, 6)},
        {Id::T38HdlcData, "1", T30(0x01), Data(kV21, {{kHdlcFcsOk}})},
        {Id::T38HdlcFcsOk, "1", Data(kV21, {{kHdlcFcsOk}}), Data(kV21, {{kHdlcFcsBad}})},
        {Id::T38HdlcFcsOk, "1", Data(kV21, {{kHdlcFcsOkSigEnd}}), Data(kV21, {{kHdlcFcsBadSigEnd}})},
        {Id::T38HdlcFcsBad, "1", Data(kV21, {{kHdlcFcsBad}}), Data(kV21, {{kHdlcFcsOk}})},
        {Id::T38HdlcFcsBad, "1", Data(kV21, {{kHdlcFcsBadSigEnd}}), Data(kV21, {{kHdlcFcsOkSigEnd}})},
        {Id::T38T4NonEcmData, "1", Data(kV29At9600, {{kT4NonEcmData, {0x00, 0x01, 0x02}}}), T30(0x01)},
        {Id::T38T4NonEcmData, "1", Data(kV29At9600, {{kT4NonEcmSigEnd}})},
        {Id::T30Cng, "1", Indicator(1), Indicator(2)},
        {Id::T30Ced, "1", Indicator(2), Indicator(1)},
        {Id::T30V21Preamble, "1", Indicator(3), Indicator(2)},
        {Id::T30Training, "1", Indicator(4), Indicator(3)},
        {Id::T30Training, "1", Indicator(15), Indicator(0)},
        {Id::T30Signal, "1", T30(0x01), Data(kV21, {{kHdlcFcsOk}})},
        // Cut short after its first two octets.
        {Id::T38Malformed, "1", Udptl({0x00, 0x05, 0x08, 0xC0, 0x01}), T30(0x01)},
    };
    for (std::size_t index = 0; index < std::size(kT30Messages); ++index) {
        rows.push_back({kT30Messages[index].id, "1", T30(kT30Messages[index].control),
                        T30(kT30Messages[(index + 1) % std::size(kT30Messages)].control)});
    }
    return rows;
}

}  // namespace

const std::vector<CriterionRow>& MediaCriterionRows() {
    static const std::vector<CriterionRow> rows = MakeRows();
    return rows;
}

namespace {

TEST(MediaCriteria, EachHoldsOnItsPacketAndNotOnAnother) {
    CheckRows(MediaCriterionRows());
}

}  // namespace
}  // namespace tamsor::test
