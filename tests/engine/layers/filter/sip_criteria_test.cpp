// The SIP criteria, asked of decoded requests and responses.
#include <gtest/gtest.h>

#include "tests/engine/layers/filter/criterion_rows.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/packets/tdm_packets.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

const Host kCaller{"10.0.0.1", 5060};
const Host kCallee{"10.0.0.2", 5060};
const Host kMedia{"10.0.0.7", 3456};

Scene Sip(const std::string& text) {
    return Frames({Eth(UdpFrame(kCaller, kCallee, text))});
}

Scene Request(std::string_view method, std::string_view body = {}) {
    return Sip(SipDialog{}.Request(method, body));
}

Scene Response(std::string_view status) {
    return Sip(SipDialog{}.Response(status));
}

Scene SipT() {
    SipDialog dialog;
    dialog.contentType = "application/isup";
    const Packet iam = IsupIam(0, "5552000", "5551000");
    return Sip(dialog.Request("INVITE", std::string(iam.begin() + 2, iam.end())));
}

// Compact header names, as phones short of room send them.
Scene Compact() {
    return Sip(
        "INVITE sip:bob@example.com SIP/2.0\r\nv: SIP/2.0/UDP h;branch=z9hG4bK1\r\n"
        "f: <sip:alice@example.com>;tag=1\r\nt: <sip:bob@example.com>\r\ni: abc@h\r\nCSeq: 1 INVITE\r\n"
        "l: 0\r\n\r\n");
}

// The media's own connection line overrides the session's.
Scene MediaConnection() {
    return Request("INVITE",
                   "v=0\r\no=- 1 1 IN IP4 10.0.0.1\r\ns=-\r\nc=IN IP4 10.0.0.9\r\nt=0 0\r\n"
                   "m=audio 3456 RTP/AVP 0\r\nc=IN IP4 10.0.0.8\r\n");
}

// SIP-T as gateways send it: the offer and the ISUP message in parts of one body.
Scene MultipartSipT() {
    SipDialog dialog;
    dialog.contentType = "multipart/mixed; boundary=\"unique-boundary-1\"";
    const Packet iam = IsupIam(0, "5552000", "5551000");
    return Sip(dialog.Request(
        "INVITE", "--unique-boundary-1\r\nContent-Type: application/sdp\r\n\r\n" + AudioSdp(kMedia) +
                      "\r\n--unique-boundary-1\r\nContent-Type: application/isup\r\n\r\n" +
                      std::string(iam.begin() + 2, iam.end()) + "\r\n--unique-boundary-1--\r\n"));
}

Scene Offer() {
    return Request("INVITE", AudioSdp(kMedia));
}

// A request of each method that has a criterion, and a response of each class.
CriterionRow Method(Id id, std::string_view method) {
    return {id, "1", Request(method), Request(method == "BYE" ? "ACK" : "BYE")};
}

CriterionRow Class(Id id, std::string_view status, std::string_view otherStatus) {
    return {id, "1", Response(status), Response(otherStatus)};
}

}  // namespace

const std::vector<CriterionRow>& SipCriterionRows() {
    static const std::vector<CriterionRow> rows = {
        {Id::SipPackets, "1", Request("INVITE"),
         Frames({Eth(UdpFrame(kCaller, {"10.0.0.2", 40000}, "hello"))})},
        {Id::SipPackets, "1",
         Frames({Eth(TcpFrame({"10.0.0.1", 40000}, kCallee, SipDialog{}.Request("INVITE")))})},
        {Id::SipInvite, "1",
         Frames({Eth(TcpFrame({"10.0.0.1", 40000}, kCallee, SipDialog{}.Request("INVITE")))}),
         Frames({Eth(TcpFrame({"10.0.0.1", 40000}, kCallee, SipDialog{}.Request("BYE")))})},
        {Id::SipT, "1", SipT(), Request("INVITE")},
        {Id::SipFrom, "<sip:alice@example.com>;tag=1", Request("INVITE"),
         Sip(SipDialog{.from = "sip:carol@example.com"}.Request("INVITE"))},
        {Id::SipFrom, "<sip:alice@example.com>;tag=1", Compact()},
        {Id::SipTo, "<sip:bob@example.com>", Compact()},
        {Id::SipCallId, "abc@h", Compact(), Request("INVITE")},
        {Id::SipTo, "<sip:bob@example.com>", Request("INVITE"),
         Sip(SipDialog{.to = "sip:carol@example.com"}.Request("INVITE"))},
        {Id::SipCallId, "call-1@example.com", Request("INVITE"),
         Sip(SipDialog{.callId = "call-2@example.com"}.Request("INVITE"))},
        {Id::SipRequestUri, "sip:bob@example.com", Request("INVITE"),
         Sip(SipDialog{.to = "sip:carol@example.com"}.Request("INVITE"))},
        {Id::SipSequenceNumber, "1 INVITE", Request("INVITE"), Request("BYE")},
        {Id::SipError, "1", Response("486 Busy Here"), Response("200 OK")},
        {Id::SipResponseCode, "486", Response("486 Busy Here"), Response("487 Request Terminated")},
        Method(Id::SipInvite, "INVITE"),
        Method(Id::SipAck, "ACK"),
        Method(Id::SipBye, "BYE"),
        Method(Id::SipRegister, "REGISTER"),
        Method(Id::SipOptions, "OPTIONS"),
        Method(Id::SipCancel, "CANCEL"),
        Method(Id::SipSubscribe, "SUBSCRIBE"),
        Method(Id::SipNotify, "NOTIFY"),
        Method(Id::SipPrack, "PRACK"),
        Method(Id::SipRefer, "REFER"),
        Method(Id::SipUpdate, "UPDATE"),
        Method(Id::SipInquire, "INFO"),
        Class(Id::Sip1xx, "180 Ringing", "200 OK"),
        Class(Id::Sip2xx, "200 OK", "180 Ringing"),
        Class(Id::Sip3xx, "302 Moved Temporarily", "200 OK"),
        Class(Id::Sip4xx, "404 Not Found", "503 Service Unavailable"),
        Class(Id::Sip5xx, "503 Service Unavailable", "404 Not Found"),
        Class(Id::Sip6xx, "603 Decline", "503 Service Unavailable"),
        {Id::SipMediaEndpoint, "10.0.0.7:3456", Offer(), Request("INVITE")},
        {Id::SipSdpIpAddress, "10.0.0.7", Offer(), Request("INVITE", AudioSdp({"10.0.0.8", 3456}))},
        {Id::SipSdpIpAddress, "10.0.0.8", MediaConnection(), Request("INVITE", AudioSdp({"10.0.0.9", 3456}))},
        {Id::SipSdpPortNumber, "3456", Offer(), Request("INVITE", AudioSdp({"10.0.0.7", 3458}))},
        // SIP-T carries its ISUP message to the SS7 criteria.
        {Id::Ss7Frames, "1", SipT(), Request("INVITE")},
        {Id::IsupFrames, "1", SipT(), Request("INVITE")},
        {Id::IsupIam, "1", SipT(), Request("INVITE")},
        {Id::IsupCalledPartyNumber, "5552000", SipT(), Request("INVITE")},
        {Id::SipT, "1", MultipartSipT()},
        {Id::SipMediaEndpoint, "10.0.0.7:3456", MultipartSipT()},
        {Id::IsupCallingPartyNumber, "5551000", MultipartSipT(), Offer()},
    };
    return rows;
}

namespace {

TEST(SipCriteria, EachHoldsOnItsMessageAndNotOnAnother) {
    CheckRows(SipCriterionRows());
}

}  // namespace
}  // namespace tamsor::test
