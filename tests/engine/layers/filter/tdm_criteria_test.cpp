// The SS7, ISDN and QSIG criteria, asked of frames from TDM spans.
#include <gtest/gtest.h>

#include "tests/engine/layers/filter/criterion_rows.h"
#include "tests/support/packets/tdm_packets.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

constexpr std::uint8_t kSnm = 0;
constexpr std::uint8_t kMtn = 2;
constexpr std::uint8_t kTup = 4;
constexpr std::uint8_t kIsup = 5;

Scene Msu(std::uint8_t serviceIndicator, const Packet& userPart, std::uint32_t origin = 1,
          std::uint32_t destination = 2, std::uint8_t sls = 3) {
    return Frames({Span(Mtp2Msu(Ss7Label::Itu, serviceIndicator, origin, destination, sls, userPart),
                        TdmLinkSubtype::Q703)});
}

Scene Isup(std::uint8_t type, std::uint16_t circuit = 17) {
    return Msu(kIsup, IsupWithoutParameters(circuit, type));
}

Scene Tup(std::uint8_t code, std::uint8_t circuitHigh = 1) {
    return Msu(kTup, PacketWriter().U8(circuitHigh).U8(code).Get());
}

Scene Lssu() {
    return Frames({Span(Mtp2Lssu(1), TdmLinkSubtype::Mtp2)});
}

Scene ReceiveReady() {
    return Frames({Span(LapdReceiveReady(), TdmLinkSubtype::Q921)});
}

Scene Q931(std::uint8_t type, std::initializer_list<Packet> elements = {},
           TdmLinkSubtype subtype = TdmLinkSubtype::Q921, std::uint16_t callReference = 0x0102) {
    return Frames({Span(LapdInformation(Q931Message(callReference, type, elements)), subtype)});
}

Scene Qsig(std::uint8_t type, std::initializer_list<Packet> elements = {},
           std::uint16_t callReference = 0x0102) {
    return Q931(type, elements, TdmLinkSubtype::Qsig, callReference);
}

// Q.931 or QSIG backhauled over TCP behind its 12-octet header.
Scene Backhaul(std::uint8_t type, std::initializer_list<Packet> elements = {},
               PortProtocolId protocol = PortProtocolId::IsdnBackhaul) {
    const Packet message = Q931Message(0x0102, type, elements);
    TcpConnection connection({"10.0.0.1", 13355}, {"10.0.0.2", 2428});
    return Frames({Eth(connection.FromClient(PacketWriter()
                                                 .Add(FromHex("00 04 00 00 00 11 80 00 00 01"))
                                                 .U16(static_cast<std::uint32_t>(message.size()))
                                                 .Add(message)
                                                 .Get()))},
                  {{2428, protocol, TransportCode::Tcp}});
}

Scene QsigBackhaul(std::uint8_t type) {
    return Backhaul(type, {}, PortProtocolId::QsigBackhaul);
}

Packet Channel(std::uint8_t number) {
    return PacketWriter().U8(0x18).U8(3).U8(0xA9).U8(0x83).U8(0x80 | number).Get();
}

// Subaddresses of the user-specified kind: "123F" in BCD, "99" as IA5 of the NSAP kind.
Packet CallingSubaddress() {
    return PacketWriter().U8(0x6D).U8(3).U8(0xA0).U8(0x12).U8(0x3F).Get();
}

Packet CalledSubaddress() {
    return PacketWriter().U8(0x71).U8(4).U8(0x80).U8(0x50).Add("99").Get();
}

Packet ConnectedSubaddress() {
    return PacketWriter().U8(0x4D).U8(3).U8(0xA0).U8(0xAB).U8(0xCD).Get();
}

constexpr std::uint8_t kSetup = 0x05;
constexpr std::uint8_t kConnect = 0x07;
constexpr std::uint8_t kDisconnect = 0x45;

struct MessageType {
    Id id;
    std::uint8_t code;
};

// Message types, each with a type of its kind that it must not take for its own.
constexpr MessageType kIsupTypes[] = {
    {Id::IsupIam, 1},   {Id::IsupAnm, 9},  {Id::IsupAcm, 6},   {Id::IsupRel, 12}, {Id::IsupRlc, 16},
    {Id::IsupBla, 21},  {Id::IsupBlo, 19}, {Id::IsupCcr, 17},  {Id::IsupCfn, 47}, {Id::IsupCbg, 24},
    {Id::IsupCbga, 26}, {Id::IsupCgu, 25}, {Id::IsupCgua, 27}, {Id::IsupCot, 5},  {Id::IsupCpg, 44},
    {Id::IsupCqm, 42},  {Id::IsupCqr, 43}, {Id::IsupFac, 51},  {Id::IsupFot, 8},  {Id::IsupGra, 41},
    {Id::IsupGrs, 23},  {Id::IsupInf, 4},  {Id::IsupInr, 3},   {Id::IsupLpa, 36}, {Id::IsupPam, 40},
    {Id::IsupRes, 14},  {Id::IsupRsc, 18}, {Id::IsupSus, 13},  {Id::IsupUbl, 20}, {Id::IsupUba, 22},
    {Id::IsupUcic, 46},
};

constexpr MessageType kTupTypes[] = {
    {Id::TupIam, 0x11}, {Id::TupAcm, 0x14}, {Id::TupAnu, 0x06}, {Id::TupClf, 0x46}, {Id::TupRlg, 0x17},
};

constexpr MessageType kIsdnTypes[] = {
    {Id::IsdnSetup, 5},          {Id::IsdnCallProceeding, 2},   {Id::IsdnAlerting, 1},
    {Id::IsdnConnect, 7},        {Id::IsdnConnectAck, 15},      {Id::IsdnDisconnect, 69},
    {Id::IsdnRelease, 77},       {Id::IsdnReleaseComplete, 90}, {Id::IsdnProgress, 3},
    {Id::IsdnSetupAck, 13},      {Id::IsdnResume, 38},          {Id::IsdnResumeAck, 46},
    {Id::IsdnResumeReject, 34},  {Id::IsdnSuspend, 37},         {Id::IsdnSuspendAck, 45},
    {Id::IsdnSuspendReject, 33}, {Id::IsdnInformation, 123},    {Id::IsdnNotify, 110},
    {Id::IsdnStatus, 125},       {Id::IsdnStatusEnquiry, 117},
};

constexpr MessageType kQsigTypes[] = {
    {Id::QsigSetup, 5},         {Id::QsigCallProceeding, 2},   {Id::QsigAlerting, 1},
    {Id::QsigConnect, 7},       {Id::QsigConnectAck, 15},      {Id::QsigDisconnect, 69},
    {Id::QsigRelease, 77},      {Id::QsigReleaseComplete, 90}, {Id::QsigRestart, 70},
    {Id::QsigRestartAck, 78},   {Id::QsigProgress, 3},         {Id::QsigSetupAck, 13},
    {Id::QsigInformation, 123}, {Id::QsigStatus, 125},         {Id::QsigStatusEnquiry, 117},
};

template <std::size_t size, typename Make>
void AddTypes(std::vector<CriterionRow>& rows, const MessageType (&types)[size], const Make& make) {
    for (std::size_t index = 0; index < size; ++index) {
        const MessageType& type = types[index];
        rows.push_back({type.id, "1", make(type.code), make(types[(index + 1) % size].code)});
    }
}

std::vector<CriterionRow> MakeRows() {
    std::vector<CriterionRow> rows = {
        // SS7
        {Id::Ss7Frames, "1", Isup(1), ReceiveReady()},
        {Id::Ss7Frames, "1", Lssu()},
        {Id::Ss7LssuFrames, "1", Lssu(), Isup(1)},
        {Id::Ss7MsuFrames, "1", Isup(1), Lssu()},
        {Id::Ss7SnmFrames, "1", Msu(kSnm, FromHex("17 00")), Isup(1)},
        {Id::Ss7MtnsFrames, "1", Msu(kMtn, FromHex("11 20 aa bb")), Msu(kSnm, FromHex("17 00"))},
        {Id::IsupFrames, "1", Isup(1), Tup(0x11)},
        {Id::TupFrames, "1", Tup(0x11), Isup(1)},
        {Id::Ss7Opc, "0.0.1", Isup(1), Msu(kIsup, IsupWithoutParameters(17, 1), 5, 2)},
        {Id::Ss7Dpc, "0.0.2", Isup(1), Msu(kIsup, IsupWithoutParameters(17, 1), 1, 6)},
        {Id::IsupCic, "17", Isup(16), Isup(16, 18)},
        {Id::IsupCalledPartyNumber, "5552000", Msu(kIsup, IsupIam(17, "5552000", "5551000")),
         Msu(kIsup, IsupIam(17, "5553000", "5551000"))},
        {Id::IsupCallingPartyNumber, "5551000", Msu(kIsup, IsupIam(17, "5552000", "5551000")),
         Msu(kIsup, IsupIam(17, "5552000", "5554000"))},
        {Id::IsupReleaseCause, "16", Msu(kIsup, IsupRelease(17, 16)), Msu(kIsup, IsupRelease(17, 17))},
        {Id::TupCic, "19", Msu(kTup, TupIam(1, "5552000")), Msu(kTup, TupIam(2, "5552000"))},
        {Id::TupAddressSignal, "5552000", Msu(kTup, TupIam(1, "5552000")), Msu(kTup, TupIam(1, "5553000"))},

        // ISDN
        {Id::IsdnFrames, "1", ReceiveReady(), Isup(1)},
        {Id::IsdnRrFrames, "1", ReceiveReady(), Q931(kSetup)},
        {Id::IsdnQ931Frames, "1", Q931(kSetup), ReceiveReady()},
        {Id::IsdnCallReference, "258", Q931(kSetup), Q931(kSetup, {}, TdmLinkSubtype::Q921, 0x0103)},
        {Id::IsdnChannelNumber, "7", Q931(kSetup, {Channel(7)}), Q931(kSetup, {Channel(8)})},
        {Id::IsdnReleaseCause, "16", Q931(kDisconnect, {CauseElement(16)}),
         Q931(kDisconnect, {CauseElement(17)})},
        {Id::IsdnCalledPartyNumber, "5552000", Q931(kSetup, {NumberElement(0x70, "5552000")}),
         Q931(kSetup, {NumberElement(0x70, "5553000")})},
        {Id::IsdnCallingPartyNumber, "5551000", Q931(kSetup, {NumberElement(0x6C, "5551000")}),
         Q931(kSetup, {NumberElement(0x70, "5551000")})},
        {Id::IsdnCalledPartySubaddress, "99", Q931(kSetup, {CalledSubaddress()}),
         Q931(kSetup, {CallingSubaddress()})},
        {Id::IsdnCallingPartySubaddress, "123F", Q931(kSetup, {CallingSubaddress()}),
         Q931(kSetup, {CalledSubaddress()})},

        // Q.931 and QSIG over TCP are ISDN messages, and not TCP ones.
        {Id::IsdnFrames, "1", Backhaul(kSetup), QsigBackhaul(kSetup)},
        {Id::IsdnQ931Frames, "1", Backhaul(kSetup), QsigBackhaul(kSetup)},
        {Id::IsdnSetup, "1", Backhaul(kSetup), Backhaul(kConnect)},
        {Id::IsdnCalledPartyNumber, "5552000", Backhaul(kSetup, {NumberElement(0x70, "5552000")}),
         Backhaul(kSetup)},
        {Id::QsigFrames, "1", QsigBackhaul(kSetup), Backhaul(kSetup)},
        {Id::QsigSetup, "1", QsigBackhaul(kSetup), QsigBackhaul(kConnect)},
        {Id::TcpPackets, "1", Frames({Eth(TcpFrame({"10.0.0.1", 13355}, {"10.0.0.2", 2428}, "hello"))}),
         Backhaul(kSetup)},
        {Id::TcpDestinationPort, "2428",
         Frames({Eth(TcpFrame({"10.0.0.1", 13355}, {"10.0.0.2", 2428}, "hello"))}), Backhaul(kSetup)},

        // QSIG
        {Id::QsigFrames, "1", Qsig(kSetup), Q931(kSetup)},
        {Id::QsigCallReference, "258", Qsig(kSetup), Qsig(kSetup, {}, 0x0103)},
        {Id::QsigChannelNumber, "7", Qsig(kSetup, {Channel(7)}), Qsig(kSetup, {Channel(8)})},
        {Id::QsigReleaseCause, "16", Qsig(kDisconnect, {CauseElement(16)}),
         Qsig(kDisconnect, {CauseElement(17)})},
        {Id::QsigCalledPartyNumber, "5552000", Qsig(kSetup, {NumberElement(0x70, "5552000")}),
         Q931(kSetup, {NumberElement(0x70, "5552000")})},
        {Id::QsigCallingPartyNumber, "5551000", Qsig(kSetup, {NumberElement(0x6C, "5551000")}),
         Qsig(kSetup, {NumberElement(0x6C, "5551001")})},
        {Id::QsigCalledPartySubaddress, "99", Qsig(kSetup, {CalledSubaddress()}),
         Qsig(kSetup, {CallingSubaddress()})},
        {Id::QsigCallingPartySubaddress, "123F", Qsig(kSetup, {CallingSubaddress()}),
         Qsig(kSetup, {CalledSubaddress()})},
        {Id::QsigConnectedNumber, "77", Qsig(kConnect, {NumberElement(0x4C, "77")}),
         Qsig(kConnect, {NumberElement(0x4C, "78")})},
        {Id::QsigConnectedSubaddress, "ABCD", Qsig(kConnect, {ConnectedSubaddress()}),
         Qsig(kConnect, {CallingSubaddress()})},
    };
    AddTypes(rows, kIsupTypes, [](std::uint8_t code) { return Isup(code); });
    AddTypes(rows, kTupTypes, [](std::uint8_t code) { return Tup(code); });
    AddTypes(rows, kIsdnTypes, [](std::uint8_t code) { return Q931(code); });
    AddTypes(rows, kQsigTypes, [](std::uint8_t code) { return Qsig(code); });
    return rows;
}

}  // namespace

const std::vector<CriterionRow>& TdmCriterionRows() {
    static const std::vector<CriterionRow> rows = MakeRows();
    return rows;
}

namespace {

TEST(TdmCriteria, EachHoldsOnItsFrameAndNotOnAnother) {
    CheckRows(TdmCriterionRows());
}

}  // namespace
}  // namespace tamsor::test
