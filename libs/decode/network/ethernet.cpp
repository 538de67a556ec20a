#include "libs/decode/network/ethernet.h"

#include "libs/decode/network/application.h"
#include "libs/decode/network/ip.h"

namespace tamsor::decode {
namespace {

constexpr std::size_t kMacSize = 6;
constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kVlanTagSize = 4;
constexpr std::size_t kPppoeHeaderSize = 6;
constexpr std::size_t kArpHeaderSize = 8;
constexpr int kMaxVlanTags = 8;

// Up to this value the type field is the length of an IEEE 802.3 frame.
constexpr std::uint32_t kMaxLength = 1500;

enum EtherType : std::uint32_t {
    kIpv4 = 0x0800,
    kArp = 0x0806,
    kReverseArp = 0x8035,
    kVlan = 0x8100,
    kIpv6 = 0x86DD,
    kPppoeDiscovery = 0x8863,
    kPppoeSession = 0x8864,
    kServiceVlan = 0x88A8,
    kLegacyServiceVlan = 0x9100,
};

constexpr ValueName kEtherTypes[] = {
    {kIpv4, "IPv4"},
    {kArp, "ARP"},
    {kReverseArp, "RARP"},
    {kVlan, "VLAN"},
    {kIpv6, "IPv6"},
    {0x8809, "Slow Protocols"},
    {0x8847, "MPLS"},
    {kPppoeDiscovery, "PPPoE Discovery"},
    {kPppoeSession, "PPPoE Session"},
    {0x888E, "EAPOL"},
    {kServiceVlan, "Service VLAN"},
    {0x88CC, "LLDP"},
    {0x88F7, "PTP"},
    {0x9000, "Loopback"},
    {kLegacyServiceVlan, "Service VLAN"},
};

constexpr ValueName kPppoeCodes[] = {{0x00, "Session data"}, {0x07, "PADO"}, {0x09, "PADI"},
                                     {0x19, "PADR"},         {0x65, "PADS"}, {0xA7, "PADT"}};

constexpr std::uint32_t kPppIpv4 = 0x0021;
constexpr std::uint32_t kPppIpv6 = 0x0057;
constexpr ValueName kPppProtocols[] = {{kPppIpv4, "IPv4"}, {kPppIpv6, "IPv6"}, {0x8021, "IPCP"},
                                       {0x8057, "IPV6CP"}, {0xC021, "LCP"},    {0xC023, "PAP"},
                                       {0xC223, "CHAP"}};

constexpr ValueName kArpHardwareTypes[] = {{1, "Ethernet"}, {6, "IEEE 802"}};
constexpr ValueName kArpOperations[] = {
    {1, "Request"}, {2, "Reply"}, {3, "Reverse request"}, {4, "Reverse reply"}};

void ReadHardwareAddress(Sink& sink, ByteCursor& cursor, std::size_t size, std::string_view name) {
    const Bytes address = cursor.TakeBytes(size);
    sink.Field(cursor.Last(size), name, HexBytes{address, "-"});
}

std::uint32_t ReadEtherType(Sink& sink, ByteCursor& cursor) {
    const std::uint32_t type = cursor.U16();
    if (type <= kMaxLength) {
        sink.Field(cursor.Last(2), "Length", type);
    } else if (sink.WantsDetail()) {
        sink.Field(cursor.Last(2), "Type", NameOf(kEtherTypes, type), " (", Hex{type, 4}, ")");
    }
    return type;
}

// Each of these reads a header and returns the type of what follows; nothing when it is cut short.
std::optional<std::uint32_t> ReadEthernetHeader(Sink& sink, ByteCursor& cursor) {
    const auto heading = sink.Protocol(cursor.Next(kHeaderSize), "Ethernet");
    sink.Summary("ETH");
    if (!sink.Need(cursor, kHeaderSize, "The Ethernet header")) {
        return std::nullopt;
    }
    if (!sink.WantsDetail()) {
        // A normal decode needs only the type: the layer reads the addresses from the frame when asked.
        cursor.Skip(2 * kMacSize);
        return cursor.U16();
    }
    ReadHardwareAddress(sink, cursor, kMacSize, "Destination");
    ReadHardwareAddress(sink, cursor, kMacSize, "Source");
    return ReadEtherType(sink, cursor);
}

std::optional<std::uint32_t> ReadVlanTag(Sink& sink, ByteCursor& cursor) {
    const auto heading = sink.Protocol(cursor.Next(kVlanTagSize), "VLAN");
    sink.Summary("VLAN");
    if (!sink.Need(cursor, kVlanTagSize, "The VLAN tag")) {
        return std::nullopt;
    }
    const ByteRange first = cursor.Next(1);
    const std::uint32_t tag = cursor.U16();
    sink.Field(first, "Priority", tag >> 13);
    sink.Field(first, "Drop eligible", Flag{(tag & 0x1000) != 0});
    sink.Field(cursor.Last(2), "VLAN id", tag & 0x0FFF);
    return ReadEtherType(sink, cursor);
}

// Leaves the cursor on the PPP payload and returns its protocol.
std::optional<std::uint32_t> ReadPppoeHeader(Sink& sink, ByteCursor& cursor, bool isSession) {
    const auto heading = sink.Protocol(cursor.Next(kPppoeHeaderSize), "PPPoE");
    sink.Summary("PPPoE");
    if (!sink.Need(cursor, kPppoeHeaderSize, "The PPPoE header")) {
        return std::nullopt;
    }
    const std::uint32_t versionAndType = cursor.U8();
    sink.Field(cursor.Last(1), "Version", versionAndType >> 4);
    sink.Field(cursor.Last(1), "Type", versionAndType & 0xF);
    const std::uint32_t code = sink.ReadNamed(cursor, 1, "Code", kPppoeCodes);
    sink.ReadHex(cursor, 2, "Session id");
    cursor = cursor.TakeUpTo(sink.ReadNumber(cursor, 2, "Length"));
    if (!isSession) {
        sink.Summary(NameOf(kPppoeCodes, code));
        sink.Data(cursor, "Tags");
        return std::nullopt;
    }
    // An odd first byte is a protocol number compressed to one byte.
    const std::size_t size = (cursor.Peek() & 1) != 0 ? 1 : 2;
    if (!sink.Need(cursor, size, "The PPP header")) {
        return std::nullopt;
    }
    return sink.ReadNamed(cursor, size, "PPP protocol", kPppProtocols);
}

void ParsePppoe(Context& context, ByteCursor cursor, bool isSession) {
    const auto protocol = ReadPppoeHeader(context.sink, cursor, isSession);
    if (protocol == kPppIpv4 || protocol == kPppIpv6) {
        ParseIp(context, cursor);
    } else if (protocol) {
        context.sink.Summary(NameOf(kPppProtocols, *protocol, "PPP"));
        ParseData(context, cursor);
    }
}

void ReadArpProtocolAddress(Sink& sink, ByteCursor& cursor, std::size_t size, std::string_view name) {
    const Bytes address = cursor.TakeBytes(size);
    if (size == 4) {
        sink.Field(cursor.Last(size), name, IpAddress::FromBytes(address));
    } else {
        sink.Field(cursor.Last(size), name, HexBytes{address});
    }
}

void ParseArp(Sink& sink, ByteCursor cursor) {
    const auto heading = sink.Protocol(cursor.Next(kArpHeaderSize), "ARP");
    sink.Summary("ARP");
    if (!sink.Need(cursor, kArpHeaderSize, "The ARP header")) {
        return;
    }
    sink.ReadNamed(cursor, 2, "Hardware type", kArpHardwareTypes);
    sink.ReadNamed(cursor, 2, "Protocol type", kEtherTypes);
    const std::size_t hardwareSize = sink.ReadNumber(cursor, 1, "Hardware address length");
    const std::size_t protocolSize = sink.ReadNumber(cursor, 1, "Protocol address length");
    sink.Summary(NameOf(kArpOperations, sink.ReadNamed(cursor, 2, "Operation", kArpOperations)));
    if (!sink.Need(cursor, 2 * (hardwareSize + protocolSize), "The ARP message")) {
        return;
    }
    ReadHardwareAddress(sink, cursor, hardwareSize, "Sender hardware address");
    ReadArpProtocolAddress(sink, cursor, protocolSize, "Sender protocol address");
    ReadHardwareAddress(sink, cursor, hardwareSize, "Target hardware address");
    ReadArpProtocolAddress(sink, cursor, protocolSize, "Target protocol address");
    sink.Data(cursor, "Padding");
}

bool IsVlan(std::uint32_t type) {
    return type == kVlan || type == kServiceVlan || type == kLegacyServiceVlan;
}

}  // namespace

void ParseEthernet(Context& context, ByteCursor frame) {
    Sink& sink = context.sink;
    std::optional<std::uint32_t> type = ReadEthernetHeader(sink, frame);
    for (int tags = 0; type && IsVlan(*type) && tags < kMaxVlanTags; ++tags) {
        type = ReadVlanTag(sink, frame);
    }
    if (!type) {
        return;
    }
    switch (*type) {
    case kIpv4:
    case kIpv6:
        ParseIp(context, frame);
        break;
    case kArp:
    case kReverseArp:
        ParseArp(sink, frame);
        break;
    case kPppoeDiscovery:
    case kPppoeSession:
        ParsePppoe(context, frame, *type == kPppoeSession);
        break;
    default:
        sink.Summary(*type <= kMaxLength ? "LLC" : NameOf(kEtherTypes, *type));
        ParseData(context, frame);
        break;
    }
}

}  // namespace tamsor::decode
