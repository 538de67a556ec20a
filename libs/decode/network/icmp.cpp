#include "libs/decode/network/icmp.h"

#include <algorithm>

namespace tamsor::decode {
namespace {

constexpr std::size_t kHeaderSize = 8;

constexpr ValueName kTypes[] = {
    {0, "Echo Reply"},           {3, "Destination Unreachable"},
    {4, "Source Quench"},        {5, "Redirect"},
    {8, "Echo Request"},         {9, "Router Advertisement"},
    {10, "Router Solicitation"}, {11, "Time Exceeded"},
    {12, "Parameter Problem"},   {13, "Timestamp Request"},
    {14, "Timestamp Reply"},
};
constexpr ValueName kUnreachableCodes[] = {
    {0, "Network Unreachable"}, {1, "Host Unreachable"},     {2, "Protocol Unreachable"},
    {3, "Port Unreachable"},    {4, "Fragmentation Needed"}, {5, "Source Route Failed"},
    {9, "Network Prohibited"},  {10, "Host Prohibited"},     {13, "Communication Prohibited"},
};
constexpr std::uint32_t kErrorTypes[] = {3, 4, 5, 11, 12};

constexpr ValueName kIpv6Types[] = {
    {1, "Destination Unreachable"},
    {2, "Packet Too Big"},
    {3, "Time Exceeded"},
    {4, "Parameter Problem"},
    {128, "Echo Request"},
    {129, "Echo Reply"},
    {130, "Multicast Listener Query"},
    {131, "Multicast Listener Report"},
    {133, "Router Solicitation"},
    {134, "Router Advertisement"},
    {135, "Neighbor Solicitation"},
    {136, "Neighbor Advertisement"},
    {137, "Redirect"},
    {143, "Multicast Listener Report"},
};
constexpr ValueName kIpv6UnreachableCodes[] = {
    {0, "No Route"}, {1, "Communication Prohibited"}, {3, "Address Unreachable"}, {4, "Port Unreachable"}};
constexpr std::uint32_t kIpv6ErrorTypes[] = {1, 2, 3, 4};

struct IcmpVersion {
    std::string_view name;
    ValueNames types;
    ValueNames unreachableCodes;
    // These quote the start of the packet that they complain about.
    std::span<const std::uint32_t> errorTypes;
    std::uint32_t unreachable;
    std::uint32_t echoRequest;
    std::uint32_t echoReply;
};

constexpr IcmpVersion kIcmp{"ICMP", kTypes, kUnreachableCodes, kErrorTypes, 3, 8, 0};
constexpr IcmpVersion kIcmpv6{"ICMPv6", kIpv6Types, kIpv6UnreachableCodes, kIpv6ErrorTypes, 1, 128, 129};

// Shows whose packet it was. It writes no records, or the quoted packet would pass for a real one.
void DescribeQuotedPacket(Sink& sink, ByteCursor packet) {
    constexpr ValueName kTransports[] = {{6, "TCP"}, {17, "UDP"}};
    const bool isIpv6 = packet.Peek() >> 4 == 6;
    const std::size_t headerSize = isIpv6 ? 40 : std::max(20, (packet.Peek() & 0xF) * 4);
    if (!packet.Has(headerSize)) {
        sink.Data(packet, "Quoted packet");
        return;
    }
    const auto heading = sink.Group(packet.RestRange(), "Quoted packet");
    ByteCursor header = packet.Take(headerSize);
    header.Skip(isIpv6 ? 6 : 9);
    const std::uint32_t protocol = sink.ReadNamed(header, 1, "Protocol", kTransports);
    header.Skip(isIpv6 ? 1 : 2);
    for (const std::string_view name : {"Source address", "Destination address"}) {
        const Bytes address = header.TakeBytes(isIpv6 ? 16 : 4);
        sink.Field(header.Last(address.size()), name, IpAddress::FromBytes(address));
    }
    if (!NameOf(kTransports, protocol, {}).empty()) {
        sink.ReadNumber(packet, 2, "Source port");
        sink.ReadNumber(packet, 2, "Destination port");
    }
    sink.Data(packet, "Data");
}

void Parse(Sink& sink, ByteCursor message, const IcmpVersion& version) {
    const auto heading = sink.Protocol(message.RestRange(), version.name);
    sink.Summary(version.name);
    if (!sink.Need(message, kHeaderSize, "The ICMP header")) {
        return;
    }
    const std::uint32_t type = sink.ReadNamed(message, 1, "Type", version.types);
    std::string_view name = NameOf(version.types, type);
    if (type == version.unreachable) {
        const std::uint32_t code = sink.ReadNamed(message, 1, "Code", version.unreachableCodes);
        name = NameOf(version.unreachableCodes, code, name);
    } else {
        sink.ReadNumber(message, 1, "Code");
    }
    sink.Summary(name);
    sink.ReadHex(message, 2, "Checksum");
    if (type == version.echoRequest || type == version.echoReply) {
        sink.ReadNumber(message, 2, "Identifier");
        sink.ReadNumber(message, 2, "Sequence number");
    } else {
        sink.ReadHex(message, 4, "Parameter");
    }
    if (std::find(version.errorTypes.begin(), version.errorTypes.end(), type) != version.errorTypes.end()) {
        DescribeQuotedPacket(sink, message);
    } else {
        sink.Data(message, "Data");
    }
}

}  // namespace

void ParseIcmp(Context& context, ByteCursor message) {
    Parse(context.sink, message, kIcmp);
}

void ParseIcmpv6(Context& context, ByteCursor message) {
    Parse(context.sink, message, kIcmpv6);
}

}  // namespace tamsor::decode
