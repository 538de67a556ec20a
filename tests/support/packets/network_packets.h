// Builds Ethernet frames with IPv4 or IPv6, UDP and TCP, with correct lengths and checksums.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "libs/decode/ip_address.h"

namespace tamsor::test {

using Packet = std::vector<std::uint8_t>;

// Appends big-endian numbers and bytes.
class PacketWriter {
public:
    PacketWriter& U8(std::uint32_t value);
    PacketWriter& U16(std::uint32_t value) { return U8(value >> 8).U8(value); }
    PacketWriter& U32(std::uint32_t value) { return U16(value >> 16).U16(value); }
    PacketWriter& Add(Bytes bytes);
    PacketWriter& Add(std::string_view text) { return Add(AsBytes(text)); }

    const Packet& Get() const { return bytes_; }

private:
    Packet bytes_;
};

// "0a 00 ff"; blanks are optional.
Packet FromHex(std::string_view digits);

// One end of a conversation: {"10.0.0.1", 5060} or {"2001:db8::1", 5060}.
struct Host {
    Host(std::string_view addressText, std::uint16_t portNumber);
    Host(const IpAddress& ipAddress, std::uint16_t portNumber) : address(ipAddress), port(portNumber) {}

    Host WithPort(std::uint16_t otherPort) const { return {address, otherPort}; }

    IpAddress address;
    std::uint16_t port;
};

inline constexpr std::uint8_t kIpProtocolTcp = 6;
inline constexpr std::uint8_t kIpProtocolUdp = 17;

inline constexpr std::uint8_t kTcpFin = 0x01;
inline constexpr std::uint8_t kTcpSyn = 0x02;
inline constexpr std::uint8_t kTcpReset = 0x04;
inline constexpr std::uint8_t kTcpPush = 0x08;
inline constexpr std::uint8_t kTcpAck = 0x10;

struct TcpHeader {
    std::uint32_t sequence = 1;
    std::uint32_t acknowledgement = 1;
    std::uint8_t flags = kTcpPush | kTcpAck;
};

// Single layers, for frames of unusual make.
Packet EthernetFrame(std::uint16_t etherType, Bytes payload);
Packet IpPacket(const IpAddress& from, const IpAddress& to, std::uint8_t protocol, Bytes payload);
Packet UdpDatagram(const Host& from, const Host& to, Bytes payload);

// Whole frames. Each MAC address is 02-00 and the last four bytes of the IP address.
Packet IpFrame(const IpAddress& from, const IpAddress& to, std::uint8_t protocol, Bytes payload);
Packet UdpFrame(const Host& from, const Host& to, Bytes payload);
Packet UdpFrame(const Host& from, const Host& to, std::string_view payload);
Packet TcpFrame(const Host& from, const Host& to, Bytes payload, TcpHeader header = {});
Packet TcpFrame(const Host& from, const Host& to, std::string_view payload, TcpHeader header = {});

// One UDP datagram in fragments of `fragmentSize` bytes, a multiple of eight.
std::vector<Packet> UdpFragments(const Host& from, const Host& to, Bytes payload, std::size_t fragmentSize,
                                 std::uint16_t identification = 1);

// Keeps the sequence numbers of both directions.
class TcpConnection {
public:
    TcpConnection(const Host& client, const Host& server) : client_{client, 1000}, server_{server, 5000} {}

    // The three frames that open the connection; a capture may do without them.
    std::vector<Packet> Handshake();
    Packet FromClient(Bytes payload) { return Send(client_, server_, payload); }
    Packet FromClient(std::string_view payload) { return FromClient(AsBytes(payload)); }
    Packet FromServer(Bytes payload) { return Send(server_, client_, payload); }
    Packet FromServer(std::string_view payload) { return FromServer(AsBytes(payload)); }

private:
    struct Side {
        Host host;
        std::uint32_t next;
    };

    static Packet Send(Side& from, const Side& to, Bytes payload);

    Side client_;
    Side server_;
};

}  // namespace tamsor::test
