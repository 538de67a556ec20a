// Builds the frames of TDM links: LAPD frames with Q.931 messages, and MTP2 signal units with ISUP and
// TUP messages, in the four variants of the routing label.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

// A Q.931 message with a two-byte call reference; each element is given whole, identifier first.
Packet Q931Message(std::uint16_t callReference, std::uint8_t type,
                   std::initializer_list<Packet> elements = {}, bool fromDestination = false);
// A number element (calling 0x6C, called 0x70, connected 0x4C) with its digits as text.
Packet NumberElement(std::uint8_t id, std::string_view digits);
// A cause element with the cause value.
Packet CauseElement(std::uint8_t cause);

// An information frame on SAPI 0, TEI 0.
Packet LapdInformation(const Packet& message);
// A receive-ready frame.
Packet LapdReceiveReady();

enum class Ss7Label { Ansi, Itu, Japan, China };

// A message signal unit: the MTP2 header, the service information octet and the routing label.
Packet Mtp2Msu(Ss7Label label, std::uint8_t serviceIndicator, std::uint32_t origin, std::uint32_t destination,
               std::uint8_t sls, const Packet& userPart);
Packet Mtp2Lssu(std::uint8_t status);

// Address signals, two an octet, the first in the low half.
Packet PackedDigits(std::string_view digits);
// ISUP from the circuit code on.
Packet IsupIam(std::uint16_t circuit, std::string_view called, std::string_view calling);
// ANSI's IAM: no transmission medium, and the user service information before the called number.
Packet AnsiIsupIam(std::uint16_t circuit, std::string_view called);
Packet IsupRelease(std::uint16_t circuit, std::uint8_t cause);
Packet IsupWithoutParameters(std::uint16_t circuit, std::uint8_t type);
// TUP from the octet after the label on; the label's link selection holds the circuit's low bits.
Packet TupIam(std::uint8_t circuitHigh, std::string_view digits);

}  // namespace tamsor::test
