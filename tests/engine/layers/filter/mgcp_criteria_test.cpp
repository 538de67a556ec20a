// The MGCP criteria, asked of decoded commands and responses.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/layers/filter/criterion_rows.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

const Host kAgent{"10.0.0.1", 2727};
const Host kGateway{"10.0.0.2", 2427};

Scene Mgcp(const std::string& text) {
    return Frames({Eth(UdpFrame(kAgent, kGateway, text))});
}

Scene Command(std::string_view verb, std::string_view parameters = {}) {
    return Mgcp(std::string(verb) + " 1204 aaln/1@gw.example.net MGCP 1.0\r\n" + std::string(parameters));
}

Scene Response(std::string_view status) {
    return Mgcp(std::string(status) + "\r\n");
}

Scene Crcx(std::string_view address, std::string_view port) {
    return Command("CRCX",
                   "C: A3C47F21456789F0\r\nI: 1F\r\nZ2: aaln/3@gw.example.net\r\n\r\nv=0\r\nc=IN IP4 " +
                       std::string(address) + "\r\nm=audio " + std::string(port) + " RTP/AVP 0\r\n");
}

// A response that describes the connection it made.
Scene Answer() {
    return Frames({Eth(
        UdpFrame(kGateway, kAgent,
                 "200 1204 OK\r\nI: 1F\r\n\r\nv=0\r\nc=IN IP4 10.0.0.7\r\nm=audio 3456 RTP/AVP 0\r\n"))});
}

CriterionRow Verb(Id id, std::string_view verb) {
    return {id, "1", Command(verb), Command(verb == "RQNT" ? "NTFY" : "RQNT")};
}

}  // namespace

const std::vector<CriterionRow>& MgcpCriterionRows() {
    static const std::vector<CriterionRow> rows = {
        {Id::MgcpPackets, "1", Command("RQNT"), Frames({Eth(UdpFrame(kAgent, {"10.0.0.2", 2944}, "hello"))})},
        {Id::MgcpCrcx, "1",
         Frames({Eth(TcpFrame(kAgent.WithPort(40000), kGateway, "CRCX 1 aaln/1@gw MGCP 1.0\r\n"))}),
         Frames({Eth(TcpFrame(kAgent.WithPort(40000), kGateway, "MDCX 1 aaln/1@gw MGCP 1.0\r\n"))})},
        // Verbs and parameter names are case-insensitive.
        {Id::MgcpCrcx, "1", Mgcp("crcx 1 aaln/1@gw mgcp 1.0\r\nc: 77\r\n"),
         Mgcp("mdcx 1 aaln/1@gw mgcp 1.0\r\n")},
        {Id::MgcpCallId, "77", Mgcp("crcx 1 aaln/1@gw mgcp 1.0\r\nc: 77\r\n"), Command("CRCX", "C: 78\r\n")},
        {Id::MgcpConnectionId, "1F", Answer(), Response("200 1204 OK")},
        {Id::MgcpSdpIpAddress, "10.0.0.7", Answer(), Response("200 1204 OK")},
        Verb(Id::MgcpEpcf, "EPCF"),
        Verb(Id::MgcpCrcx, "CRCX"),
        Verb(Id::MgcpMdcx, "MDCX"),
        Verb(Id::MgcpDlcx, "DLCX"),
        Verb(Id::MgcpRqnt, "RQNT"),
        Verb(Id::MgcpNtfy, "NTFY"),
        Verb(Id::MgcpAuep, "AUEP"),
        Verb(Id::MgcpAucx, "AUCX"),
        Verb(Id::MgcpRsip, "RSIP"),
        {Id::MgcpResponseCode, "200", Response("200 1204 OK"), Response("250 1204 OK")},
        {Id::MgcpTransientError, "1", Response("400 1204 Transient"), Response("510 1204 Protocol error")},
        {Id::MgcpPermanentError, "1", Response("510 1204 Protocol error"), Response("400 1204 Transient")},
        {Id::MgcpCallId, "A3C47F21456789F0", Crcx("10.0.0.7", "3456"), Command("CRCX", "C: 1\r\n")},
        {Id::MgcpConnectionId, "1F", Crcx("10.0.0.7", "3456"), Command("MDCX", "I: 2E\r\n")},
        {Id::MgcpEndpointId, "aaln/1@gw.example.net", Command("RQNT"),
         Mgcp("RQNT 1204 aaln/2@gw.example.net MGCP 1.0\r\n")},
        {Id::MgcpEndpointId, "aaln/3@gw.example.net", Crcx("10.0.0.7", "3456"), Command("CRCX")},
        {Id::MgcpMediaEndpoint, "10.0.0.7:3456", Crcx("10.0.0.7", "3456"), Command("CRCX")},
        {Id::MgcpSdpIpAddress, "10.0.0.7", Crcx("10.0.0.7", "3456"), Crcx("10.0.0.8", "3456")},
        {Id::MgcpSdpPortNumber, "3456", Crcx("10.0.0.7", "3456"), Crcx("10.0.0.7", "3458")},
    };
    return rows;
}

namespace {

TEST(MgcpCriteria, EachHoldsOnItsMessageAndNotOnAnother) {
    CheckRows(MgcpCriterionRows());
}

}  // namespace
}  // namespace tamsor::test
