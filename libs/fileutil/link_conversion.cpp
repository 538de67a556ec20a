/*
 * Rewrites packets captured without an Ethernet header as Ethernet frames. FindLinkConversion maps
 * a pcap link type to a converter, which works out the EtherType and, for cooked captures, the
 * source address, and leaves the assembly to BuildFrame. Packets too short for their link header
 * are copied as they are.
 */
#include "libs/fileutil/link_conversion.h"

#include <pcap/dlt.h>

#include <algorithm>

namespace tamsor {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kMacSize = 6;
constexpr std::uint16_t kEtherTypeIpv4 = 0x0800;
constexpr std::uint16_t kEtherTypeIpv6 = 0x86DD;
constexpr std::size_t kLoopbackHeaderSize = 4;

// Where the two versions of the Linux cooked header keep what we need.
struct CookedLayout {
    std::size_t size;
    std::size_t protocol;
    std::size_t addressLength;  // its low byte
    std::size_t address;
};
constexpr CookedLayout kCookedV1 = {16, 14, 5, 6};
constexpr CookedLayout kCookedV2 = {20, 0, 11, 12};

// Replaces what the frame held, so the payload must not point into it. The destination stays zero,
// as does the source when sourceMac is empty; sourceMac may have at most six bytes.
void BuildFrame(Bytes sourceMac, std::uint16_t etherType, Bytes payload, std::vector<std::uint8_t>& frame) {
    frame.assign(2 * kMacSize, 0);
    std::copy(sourceMac.begin(), sourceMac.end(), frame.begin() + kMacSize);
    frame.push_back(static_cast<std::uint8_t>(etherType >> 8));
    frame.push_back(static_cast<std::uint8_t>(etherType));
    frame.insert(frame.end(), payload.begin(), payload.end());
}

void FromRawIp(Bytes packet, std::vector<std::uint8_t>& frame) {
    // A first byte of 0x60 gives 6, for IPv6. Anything else, an empty packet included, is labelled
    // IPv4.
    const bool ipv6 = !packet.empty() && packet[0] >> 4 == 6;
    BuildFrame({}, ipv6 ? kEtherTypeIpv6 : kEtherTypeIpv4, packet, frame);
}

// The header's address family differs in value and byte order between systems; the IP version does not.
void FromLoopback(Bytes packet, std::vector<std::uint8_t>& frame) {
    if (packet.size() < kLoopbackHeaderSize) {
        frame.assign(packet.begin(), packet.end());
        return;
    }
    FromRawIp(packet.subspan(kLoopbackHeaderSize), frame);
}

template <const CookedLayout& layout>
void FromCooked(Bytes packet, std::vector<std::uint8_t>& frame) {
    // This covers the reads at fixed offsets below too: the six address bytes end at 12 of 16 in
    // one layout and at 18 of 20 in the other.
    if (packet.size() < layout.size) {
        frame.assign(packet.begin(), packet.end());
        return;
    }
    const auto etherType =
        static_cast<std::uint16_t>(packet[layout.protocol] << 8 | packet[layout.protocol + 1]);
    // Only a six-byte address fits an Ethernet header; with any other length the source stays
    // zero.
    const Bytes mac =
        packet[layout.addressLength] == kMacSize ? packet.subspan(layout.address, kMacSize) : Bytes();
    BuildFrame(mac, etherType, packet.subspan(layout.size), frame);
}

}  // namespace

bool IsRawIpLink(int linkType) {
    return linkType == DLT_RAW || linkType == DLT_IPV4 || linkType == DLT_IPV6;
}

void AddEthernetHeader(Bytes packet, std::vector<std::uint8_t>& frame) {
    FromRawIp(packet, frame);
}

LinkConversion FindLinkConversion(int linkType) {
    switch (linkType) {
    case DLT_LINUX_SLL:
        return FromCooked<kCookedV1>;
    case DLT_LINUX_SLL2:
        return FromCooked<kCookedV2>;
    case DLT_RAW:
    case DLT_IPV4:
    case DLT_IPV6:
        return FromRawIp;
    case DLT_NULL:
    case DLT_LOOP:
        return FromLoopback;
    default:
        return nullptr;
    }
}

}  // namespace tamsor
