// The criteria of the network layers, of UDP and TCP, and of Corvomux lines, asked of decoded frames.
#include <gtest/gtest.h>

#include "tests/engine/layers/filter/criterion_rows.h"

namespace tamsor::test {
namespace {

using Id = FilterCriterionId;

const Host kAlice{"10.0.0.1", 40000};
const Host kBob{"10.0.0.2", 40002};
const Host kCarol{"10.0.0.3", 40004};

Scene Udp(const Host& from, const Host& to, std::string_view text = "hello there") {
    return Frames({Eth(UdpFrame(from, to, text))});
}

Scene Tcp(const Host& from, const Host& to) {
    return Frames({Eth(TcpFrame(from, to, "hello there"))});
}

Scene Corvomux(std::string_view line) {
    TcpConnection connection({"10.0.0.1", 41000}, {"10.0.0.2", 7000});
    return Frames({Eth(connection.FromClient(line))}, {{7000, PortProtocolId::Corvomux, TransportCode::Tcp}});
}

}  // namespace

const std::vector<CriterionRow>& NetworkCriterionRows() {
    static const std::vector<CriterionRow> rows = {
        {Id::MacSourceAddress, "02-00-0a-00-00-01", Udp(kAlice, kBob), Udp(kCarol, kBob)},
        {Id::MacDestinationAddress, "02-00-0a-00-00-02", Udp(kAlice, kBob), Udp(kAlice, kCarol)},
        {Id::IpPackets, "1", Tcp(kAlice, kBob), Frames({Span(FromHex("02 01 01 05"), TdmLinkSubtype::Q921)})},
        {Id::IpSourceAddress, "10.0.0.1", Udp(kAlice, kBob), Udp(kCarol, kBob)},
        {Id::IpSourceAddress, "2001:DB8:0:0:0:0:0:1", Udp({"2001:db8::1", 40000}, {"2001:db8::2", 40002})},
        {Id::IpDestinationAddress, "10.0.0.2", Udp(kAlice, kBob), Udp(kAlice, kCarol)},
        {Id::TextSearch, "there", Udp(kAlice, kBob), Udp(kAlice, kBob, "hello here")},
        {Id::UdpPackets, "1", Udp(kAlice, kBob), Tcp(kAlice, kBob)},
        {Id::UdpSourcePort, "40000", Udp(kAlice, kBob), Udp(kCarol, kBob)},
        {Id::UdpDestinationPort, "40002", Udp(kAlice, kBob), Udp(kAlice, kCarol)},
        {Id::TcpPackets, "1", Tcp(kAlice, kBob), Udp(kAlice, kBob)},
        {Id::TcpSourcePort, "40000", Tcp(kAlice, kBob), Tcp(kCarol, kBob)},
        {Id::TcpDestinationPort, "40002", Tcp(kAlice, kBob), Tcp(kAlice, kCarol)},
        {Id::CorvomuxContextId, "42", Corvomux("msg=Invite ctx=42\n"), Corvomux("msg=Invite ctx=7\n")},
    };
    return rows;
}

namespace {

TEST(NetworkCriteria, EachHoldsOnItsFrameAndNotOnAnother) {
    CheckRows(NetworkCriterionRows());
}

}  // namespace
}  // namespace tamsor::test
