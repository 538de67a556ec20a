// H.323 and T.38 messages as real endpoints sent them, for tests that need their exact encodings.
#pragma once

#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

// H.225 over TPKT: a Setup announcing nothing, and a Connect with the H.245 channel 10.1.6.18:1232.
Packet H225Setup();
Packet H225Connect();
inline constexpr std::string_view kH225CallId = "C0FEF93ECD9ED6119AB2000476222017";

// H.245 over TPKT: openLogicalChannelAck with media 10.1.3.143:5000 and control 10.1.3.143:5001.
Packet H245OpenLogicalChannelAck();

// H.245 over TPKT, as a gateway switching to fax sent them: the request of logical channel 2 for T.38
// over UDP, and its acknowledgement with the channel 14.50.245.3:16384, an address behind a translator.
Packet H245T38OpenLogicalChannel();
Packet H245T38OpenLogicalChannelAck();

// RAS: an admission request with callIdentifier 004091FB7289F911802A050403020100, and its confirm,
// both with request sequence number `sequenceNumber`.
Packet RasAdmissionRequest(std::uint16_t sequenceNumber = 3);
Packet RasAdmissionConfirm(std::uint16_t sequenceNumber = 3);
inline constexpr std::string_view kRasCallId = "004091FB7289F911802A050403020100";

// UDPTL number `sequenceNumber` with one V.21 HDLC field of address, control and DIS.
Packet UdptlDis(std::uint16_t sequenceNumber = 5);

}  // namespace tamsor::test
