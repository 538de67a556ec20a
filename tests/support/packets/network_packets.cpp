#include "tests/support/packets/network_packets.h"

#include <optional>
#include <string>

namespace tamsor::test {
namespace {

constexpr std::uint16_t kEtherTypeIpv4 = 0x0800;
constexpr std::uint16_t kEtherTypeIpv6 = 0x86DD;
constexpr std::uint8_t kIpv6FragmentHeader = 44;
constexpr std::uint8_t kTimeToLive = 64;

struct FragmentPlace {
    std::uint32_t identification;
    std::uint32_t offset;
    bool more;
};

std::uint32_t SizeOf(Bytes bytes) {
    return static_cast<std::uint32_t>(bytes.size());
}

Bytes OctetsOf(const IpAddress& address) {
    return Bytes(address.GetOctets()).first(address.IsIpv6() ? 16 : 4);
}

std::uint32_t SumOfWords(Bytes bytes) {
    std::uint32_t sum = 0;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        sum += index % 2 == 0 ? bytes[index] << 8 : bytes[index];
    }
    return sum;
}

void StoreChecksum(Packet& packet, std::size_t offset, std::uint32_t sum) {
    while (sum > 0xFFFF) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    // UDP reads a zero as "no checksum"; all ones is the same number in one's complement.
    const std::uint32_t checksum = sum == 0xFFFF ? sum : ~sum;
    packet[offset] = static_cast<std::uint8_t>(checksum >> 8);
    packet[offset + 1] = static_cast<std::uint8_t>(checksum);
}

Packet WithTransportChecksum(Packet packet, std::size_t offset, const Host& from, const Host& to,
                             std::uint8_t protocol) {
    const std::uint32_t pseudoHeader =
        SumOfWords(OctetsOf(from.address)) + SumOfWords(OctetsOf(to.address)) + protocol + SizeOf(packet);
    StoreChecksum(packet, offset, pseudoHeader + SumOfWords(packet));
    return packet;
}

Packet BuildIpPacket(const IpAddress& from, const IpAddress& to, std::uint8_t protocol, Bytes payload,
                     std::optional<FragmentPlace> fragment) {
    PacketWriter packet;
    if (from.IsIpv6()) {
        packet.U32(0x60000000).U16(SizeOf(payload) + (fragment ? 8 : 0));
        packet.U8(fragment ? kIpv6FragmentHeader : protocol)
            .U8(kTimeToLive)
            .Add(OctetsOf(from))
            .Add(OctetsOf(to));
        if (fragment) {
            packet.U8(protocol).U8(0).U16(fragment->offset | fragment->more).U32(fragment->identification);
        }
        return packet.Add(payload).Get();
    }
    const FragmentPlace place = fragment.value_or(FragmentPlace{});
    packet.U16(0x4500).U16(20 + SizeOf(payload));
    packet.U16(place.identification).U16(place.offset / 8 | (place.more ? 0x2000 : 0));
    packet.U8(kTimeToLive).U8(protocol).U16(0).Add(OctetsOf(from)).Add(OctetsOf(to));
    const std::uint32_t headerSum = SumOfWords(packet.Get());
    Packet bytes = packet.Add(payload).Get();
    StoreChecksum(bytes, 10, headerSum);
    return bytes;
}

Packet FrameAround(const IpAddress& from, const IpAddress& to, Bytes packet) {
    PacketWriter frame;
    frame.U16(0x0200).Add(OctetsOf(to).last(4)).U16(0x0200).Add(OctetsOf(from).last(4));
    return frame.U16(from.IsIpv6() ? kEtherTypeIpv6 : kEtherTypeIpv4).Add(packet).Get();
}

}  // namespace

PacketWriter& PacketWriter::U8(std::uint32_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

PacketWriter& PacketWriter::Add(Bytes bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

Packet FromHex(std::string_view digits) {
    std::string compact(digits);
    std::erase(compact, ' ');
    PacketWriter bytes;
    for (std::size_t index = 0; index < compact.size(); index += 2) {
        bytes.U8(static_cast<std::uint32_t>(std::stoul(compact.substr(index, 2), nullptr, 16)));
    }
    return bytes.Get();
}

Host::Host(std::string_view addressText, std::uint16_t portNumber)
    : address(IpAddress::Parse(addressText).value()), port(portNumber) {}

Packet EthernetFrame(std::uint16_t etherType, Bytes payload) {
    return PacketWriter().Add(FromHex("020000000002 020000000001")).U16(etherType).Add(payload).Get();
}

Packet IpPacket(const IpAddress& from, const IpAddress& to, std::uint8_t protocol, Bytes payload) {
    return BuildIpPacket(from, to, protocol, payload, std::nullopt);
}

Packet UdpDatagram(const Host& from, const Host& to, Bytes payload) {
    PacketWriter datagram;
    datagram.U16(from.port).U16(to.port).U16(8 + SizeOf(payload)).U16(0).Add(payload);
    return WithTransportChecksum(datagram.Get(), 6, from, to, kIpProtocolUdp);
}

Packet IpFrame(const IpAddress& from, const IpAddress& to, std::uint8_t protocol, Bytes payload) {
    return FrameAround(from, to, IpPacket(from, to, protocol, payload));
}

Packet UdpFrame(const Host& from, const Host& to, Bytes payload) {
    return IpFrame(from.address, to.address, kIpProtocolUdp, UdpDatagram(from, to, payload));
}

Packet UdpFrame(const Host& from, const Host& to, std::string_view payload) {
    return UdpFrame(from, to, AsBytes(payload));
}

Packet TcpFrame(const Host& from, const Host& to, Bytes payload, TcpHeader header) {
    PacketWriter segment;
    segment.U16(from.port).U16(to.port).U32(header.sequence).U32(header.acknowledgement);
    segment.U8(5 << 4).U8(header.flags).U16(0xFFFF).U16(0).U16(0).Add(payload);
    return IpFrame(from.address, to.address, kIpProtocolTcp,
                   WithTransportChecksum(segment.Get(), 16, from, to, kIpProtocolTcp));
}

Packet TcpFrame(const Host& from, const Host& to, std::string_view payload, TcpHeader header) {
    return TcpFrame(from, to, AsBytes(payload), header);
}

std::vector<Packet> UdpFragments(const Host& from, const Host& to, Bytes payload, std::size_t fragmentSize,
                                 std::uint16_t identification) {
    const Packet datagram = UdpDatagram(from, to, payload);
    std::vector<Packet> frames;
    for (ByteCursor rest(datagram); !rest.AtEnd();) {
        const ByteCursor piece = rest.TakeUpTo(fragmentSize);
        const FragmentPlace place{identification, static_cast<std::uint32_t>(piece.Offset()), !rest.AtEnd()};
        const Packet packet = BuildIpPacket(from.address, to.address, kIpProtocolUdp, piece.Rest(), place);
        frames.push_back(FrameAround(from.address, to.address, packet));
    }
    return frames;
}

std::vector<Packet> TcpConnection::Handshake() {
    return {TcpFrame(client_.host, server_.host, "", {client_.next - 1, 0, kTcpSyn}),
            TcpFrame(server_.host, client_.host, "", {server_.next - 1, client_.next, kTcpSyn | kTcpAck}),
            TcpFrame(client_.host, server_.host, "", {client_.next, server_.next, kTcpAck})};
}

Packet TcpConnection::Send(Side& from, const Side& to, Bytes payload) {
    const TcpHeader header{from.next, to.next};
    from.next += SizeOf(payload);
    return TcpFrame(from.host, to.host, payload, header);
}

}  // namespace tamsor::test
