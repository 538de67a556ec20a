// Gives packets captured on other links the Ethernet header that the rest of the program expects.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tamsor {

// Fills `frame` with the Ethernet form of a packet. One too short for its link header is copied as it is.
using LinkConversion = void (*)(std::span<const std::uint8_t> packet, std::vector<std::uint8_t>& frame);

// By libpcap's link type. Null for Ethernet itself and for links that have no conversion.
LinkConversion FindLinkConversion(int linkType);

// Whether the link's packets are IP packets without any header before them.
bool IsRawIpLink(int linkType);
// The Ethernet form of an IP packet, with no addresses, for a file that holds only Ethernet frames.
void AddEthernetHeader(std::span<const std::uint8_t> packet, std::vector<std::uint8_t>& frame);

}  // namespace tamsor
