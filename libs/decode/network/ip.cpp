#include "libs/decode/network/ip.h"

#include "libs/decode/network/application.h"
#include "libs/decode/network/icmp.h"
#include "libs/decode/network/transport.h"
#include "libs/decode/session.h"

namespace tamsor::decode {
namespace {

constexpr std::size_t kIpv4HeaderSize = 20;
constexpr std::size_t kIpv6HeaderSize = 40;
constexpr std::size_t kExtensionHeaderUnit = 8;
constexpr std::size_t kFragmentUnit = 8;
// IP and extension headers in one frame; each of them costs a level of recursion.
constexpr int kMaxHeaders = 16;

constexpr ValueName kProtocolNames[] = {
    {0, "IPv6 Hop-by-Hop Options"},
    {1, "ICMP"},
    {2, "IGMP"},
    {4, "IPv4"},
    {6, "TCP"},
    {17, "UDP"},
    {41, "IPv6"},
    {43, "IPv6 Routing"},
    {44, "IPv6 Fragment"},
    {46, "RSVP"},
    {47, "GRE"},
    {50, "ESP"},
    {51, "Authentication Header"},
    {58, "ICMPv6"},
    {59, "No Next Header"},
    {60, "IPv6 Destination Options"},
    {88, "EIGRP"},
    {89, "OSPF"},
    {103, "PIM"},
    {112, "VRRP"},
    {132, "SCTP"},
};

constexpr ValueName kServiceClasses[] = {
    {0, "Default"}, {8, "CS1"},   {10, "AF11"}, {12, "AF12"}, {14, "AF13"}, {16, "CS2"},  {18, "AF21"},
    {20, "AF22"},   {22, "AF23"}, {24, "CS3"},  {26, "AF31"}, {28, "AF32"}, {30, "AF33"}, {32, "CS4"},
    {34, "AF41"},   {36, "AF42"}, {38, "AF43"}, {40, "CS5"},  {46, "EF"},   {48, "CS6"},  {56, "CS7"},
};

// What an IP or extension header says of the bytes behind it.
struct Payload {
    std::uint32_t protocol = 0;
    ByteCursor bytes;
    std::uint32_t identification = 0;
    std::size_t fragmentOffset = 0;
    bool moreFragments = false;
};

// Reads a header from the cursor; nothing when it is malformed.
using HeaderReader = std::optional<Payload> (*)(Context& context, ByteCursor& cursor);

void ParsePayload(Context& context, const Payload& payload);

template <HeaderReader readHeader>
void ParseHeader(Context& context, ByteCursor cursor) {
    if (++context.ipDepth > kMaxHeaders) {
        context.sink.Malformed(cursor.RestRange(), "Too many nested IP headers");
    } else if (const std::optional<Payload> payload = readHeader(context, cursor)) {
        ParsePayload(context, *payload);
        context.sink.Data(cursor, "Padding");
    }
}

void RecordAddress(Sink& sink, FieldId id, const IpAddress& address) {
    if (address.IsIpv6()) {
        sink.RecordText(id, sink.Keep(std::string(AsText(address.GetOctets()))));
    } else {
        sink.Record(id, address.ToIpv4());
    }
}

void RecordAddresses(Context& context) {
    RecordAddress(context.sink, FieldId::SourceAddress, context.endpoints.source);
    RecordAddress(context.sink, FieldId::DestinationAddress, context.endpoints.destination);
}

void ReadAddresses(Context& context, ByteCursor& cursor, std::size_t size) {
    context.endpoints.source = IpAddress::FromBytes(cursor.TakeBytes(size));
    context.sink.Field(cursor.Last(size), "Source address", context.endpoints.source);
    context.endpoints.destination = IpAddress::FromBytes(cursor.TakeBytes(size));
    context.sink.Field(cursor.Last(size), "Destination address", context.endpoints.destination);
    RecordAddresses(context);
}

void WriteTrafficClass(Sink& sink, ByteRange range, std::uint32_t trafficClass) {
    sink.Field(range, "Differentiated services", Named{kServiceClasses, trafficClass >> 2});
    sink.Field(range, "Explicit congestion notification", trafficClass & 3);
}

constexpr std::uint32_t kUdpProtocol = 17;
constexpr std::size_t kUdpLengthOffset = 4;
constexpr std::size_t kUdpHeaderSize = 8;

// What an IP length that reaches beyond the frame means. A capture that keeps only the start of a packet
// cuts the UDP datagram inside by as much; a datagram that ends within the frame shows the IP length to
// be false. Without a UDP header to tell, the frame does not say which it is.
enum class Shortfall { NotCaptured, FalseLength, Unknown };

Shortfall JudgeShortfall(const ByteCursor& payload, std::size_t missing, std::uint32_t protocol,
                         bool startsDatagram) {
    if (protocol != kUdpProtocol || !startsDatagram || !payload.Has(kUdpLengthOffset + 2)) {
        return Shortfall::Unknown;
    }
    const std::size_t udpLength =
        std::size_t{payload.Peek(kUdpLengthOffset)} << 8 | payload.Peek(kUdpLengthOffset + 1);
    if (udpLength < kUdpHeaderSize) {
        return Shortfall::Unknown;
    }
    if (udpLength <= payload.Remaining()) {
        return Shortfall::FalseLength;
    }
    return udpLength - payload.Remaining() == missing ? Shortfall::NotCaptured : Shortfall::Unknown;
}

// Says what a payload that the frame holds only in part is missing.
void ReportShortfall(Context& context, const ByteCursor& payload, std::size_t missing, ByteRange lengthRange,
                     std::uint32_t protocol, bool startsDatagram) {
    switch (JudgeShortfall(payload, missing, protocol, startsDatagram)) {
    case Shortfall::NotCaptured:
        context.sink.Field(lengthRange, "Bytes not captured", missing);
        break;
    case Shortfall::FalseLength:
        context.uncapturedBytes = 0;
        context.sink.Malformed(lengthRange, "The length exceeds the packet by ", missing, " bytes");
        break;
    case Shortfall::Unknown:
        context.sink.Field(lengthRange, "Bytes beyond the frame", missing);
        break;
    }
}

// Every packet's payload is taken here, nearly always whole, which costs no call.
[[gnu::always_inline]] inline ByteCursor TakePayload(Context& context, ByteCursor& cursor, std::size_t length,
                                                     ByteRange lengthRange, std::uint32_t protocol,
                                                     bool startsDatagram) {
    ByteCursor payload = cursor.TakeUpTo(length);
    const std::size_t missing = length - payload.Remaining();
    // The parsers above take what a cut packet holds as its start.
    context.uncapturedBytes = missing;
    if (missing != 0) [[unlikely]] {
        ReportShortfall(context, payload, missing, lengthRange, protocol, startsDatagram);
    }
    return payload;
}

void ReadIpv4Fragmentation(Sink& sink, ByteCursor& cursor, Payload& payload) {
    payload.identification = sink.ReadHex(cursor, 2, "Identification");
    const ByteRange flags = cursor.Next(1);
    const std::uint32_t word = cursor.U16();
    payload.moreFragments = (word & 0x2000) != 0;
    payload.fragmentOffset = (word & 0x1FFF) * kFragmentUnit;
    sink.Field(flags, "Don't fragment", Flag{(word & 0x4000) != 0});
    sink.Field(flags, "More fragments", Flag{payload.moreFragments});
    sink.Field(cursor.Last(2), "Fragment offset", payload.fragmentOffset);
}

// The big-endian numbers of a header that is known to be whole.
std::uint32_t U16At(Bytes header, std::size_t at) {
    return std::uint32_t{header[at]} << 8 | header[at + 1];
}
std::uint32_t U32At(Bytes header, std::size_t at) {
    return U16At(header, at) << 16 | U16At(header, at + 2);
}

// What ReadIpv4Header finds in a normal decode, and the same faults, with the numbers read straight from
// the bytes: every frame of a capture passes here.
std::optional<Payload> ReadIpv4Numbers(Context& context, ByteCursor& cursor) {
    Sink& sink = context.sink;
    const std::size_t start = cursor.Offset();
    const Bytes header = cursor.TakeBytes(kIpv4HeaderSize);
    const std::size_t headerSize = (header[0] & 0xF) * 4;
    if (header[0] >> 4 != 4 || headerSize < kIpv4HeaderSize) {
        sink.Malformed({start, 1}, "This is not the start of an IP header");
        return std::nullopt;
    }
    const ByteRange lengthRange{start + 2, 2};
    const std::size_t totalLength = U16At(header, 2);
    Payload payload;
    payload.identification = U16At(header, 4);
    const std::uint32_t word = U16At(header, 6);
    payload.moreFragments = (word & 0x2000) != 0;
    payload.fragmentOffset = (word & 0x1FFF) * kFragmentUnit;
    payload.protocol = header[9];
    const std::uint32_t source = U32At(header, 12);
    const std::uint32_t destination = U32At(header, 16);
    context.endpoints.source = IpAddress::FromIpv4(source);
    context.endpoints.destination = IpAddress::FromIpv4(destination);
    sink.Record(FieldId::SourceAddress, source);
    sink.Record(FieldId::DestinationAddress, destination);

    if (!sink.Need(cursor, headerSize - kIpv4HeaderSize, "The IP header")) {
        return std::nullopt;
    }
    cursor.Skip(headerSize - kIpv4HeaderSize);
    if (totalLength != 0 && totalLength < headerSize) {
        sink.Malformed(lengthRange, "The total length is less than the header length");
        return std::nullopt;
    }
    payload.bytes =
        TakePayload(context, cursor, totalLength == 0 ? cursor.Remaining() : totalLength - headerSize,
                    lengthRange, payload.protocol, payload.fragmentOffset == 0);
    return payload;
}

std::optional<Payload> ReadIpv4Header(Context& context, ByteCursor& cursor) {
    Sink& sink = context.sink;
    const auto heading = sink.Protocol(cursor.Next(kIpv4HeaderSize), "IP");
    sink.Summary("IP");
    if (!sink.Need(cursor, kIpv4HeaderSize, "The IP header")) {
        return std::nullopt;
    }
    if (!sink.WantsDetail()) {
        return ReadIpv4Numbers(context, cursor);
    }
    const std::uint32_t first = cursor.U8();
    const std::size_t headerSize = (first & 0xF) * 4;
    const ByteRange firstRange = cursor.Last(1);
    sink.Field(firstRange, "Version", first >> 4);
    sink.Field(firstRange, "Header length", headerSize, " bytes");
    if (first >> 4 != 4 || headerSize < kIpv4HeaderSize) {
        sink.Malformed(firstRange, "This is not the start of an IP header");
        return std::nullopt;
    }
    const ByteRange classRange = cursor.Next(1);
    WriteTrafficClass(sink, classRange, cursor.U8());
    const ByteRange lengthRange = cursor.Next(2);
    const std::size_t totalLength = sink.ReadNumber(cursor, 2, "Total length");
    Payload payload;
    ReadIpv4Fragmentation(sink, cursor, payload);
    sink.ReadNumber(cursor, 1, "Time to live");
    payload.protocol = sink.ReadNamed(cursor, 1, "Protocol", kProtocolNames);
    sink.ReadHex(cursor, 2, "Header checksum");
    ReadAddresses(context, cursor, 4);

    if (!sink.Need(cursor, headerSize - kIpv4HeaderSize, "The IP header")) {
        return std::nullopt;
    }
    sink.Data(cursor.Take(headerSize - kIpv4HeaderSize), "Options");
    if (totalLength != 0 && totalLength < headerSize) {
        sink.Malformed(lengthRange, "The total length is less than the header length");
        return std::nullopt;
    }
    // A sender that leaves segmentation to its network adapter is captured with a length of 0.
    payload.bytes =
        TakePayload(context, cursor, totalLength == 0 ? cursor.Remaining() : totalLength - headerSize,
                    lengthRange, payload.protocol, payload.fragmentOffset == 0);
    return payload;
}

std::optional<Payload> ReadIpv6Header(Context& context, ByteCursor& cursor) {
    Sink& sink = context.sink;
    const auto heading = sink.Protocol(cursor.Next(kIpv6HeaderSize), "IPv6");
    sink.Summary("IPv6");
    if (!sink.Need(cursor, kIpv6HeaderSize, "The IPv6 header")) {
        return std::nullopt;
    }
    const std::size_t start = cursor.Offset();
    const std::uint32_t first = cursor.U32();
    sink.Field({start, 1}, "Version", first >> 28);
    WriteTrafficClass(sink, {start, 2}, first >> 20 & 0xFF);
    sink.Field(cursor.Last(3), "Flow label", Hex{first & 0xFFFFF, 5});
    const ByteRange lengthRange = cursor.Next(2);
    const std::size_t length = sink.ReadNumber(cursor, 2, "Payload length");
    const std::uint32_t protocol = sink.ReadNamed(cursor, 1, "Next header", kProtocolNames);
    sink.ReadNumber(cursor, 1, "Hop limit");
    ReadAddresses(context, cursor, 16);
    return Payload{protocol, TakePayload(context, cursor, length == 0 ? cursor.Remaining() : length,
                                         lengthRange, protocol, true)};
}

// Every extension header starts with the next header and its own length.
std::optional<Payload> ReadExtensionHeader(Sink& sink, ByteCursor& cursor, std::string_view name,
                                           std::size_t size) {
    const auto heading = sink.Protocol(cursor.Next(size), name);
    if (!sink.Need(cursor, size, "The extension header")) {
        return std::nullopt;
    }
    ByteCursor header = cursor.Take(size);
    const std::uint32_t protocol = sink.ReadNamed(header, 1, "Next header", kProtocolNames);
    header.Skip(1);
    sink.Field(header.Last(1), "Length", size, " bytes");
    sink.Data(header, "Contents");
    return Payload{protocol, cursor.Take(cursor.Remaining())};
}

template <std::uint32_t protocol>
std::optional<Payload> ReadIpv6Extension(Context& context, ByteCursor& cursor) {
    const std::size_t size = (cursor.Peek(1) + 1U) * kExtensionHeaderUnit;
    return ReadExtensionHeader(context.sink, cursor, NameOf(kProtocolNames, protocol), size);
}

std::optional<Payload> ReadAuthenticationHeader(Context& context, ByteCursor& cursor) {
    return ReadExtensionHeader(context.sink, cursor, "Authentication Header", (cursor.Peek(1) + 2U) * 4);
}

std::optional<Payload> ReadFragmentHeader(Context& context, ByteCursor& cursor) {
    Sink& sink = context.sink;
    const auto heading = sink.Protocol(cursor.Next(kExtensionHeaderUnit), "IPv6 Fragment");
    if (!sink.Need(cursor, kExtensionHeaderUnit, "The fragment header")) {
        return std::nullopt;
    }
    Payload payload;
    payload.protocol = sink.ReadNamed(cursor, 1, "Next header", kProtocolNames);
    sink.ReadHex(cursor, 1, "Reserved");
    const std::uint32_t word = cursor.U16();
    payload.fragmentOffset = (word >> 3) * kFragmentUnit;
    payload.moreFragments = (word & 1) != 0;
    sink.Field(cursor.Last(2), "Fragment offset", payload.fragmentOffset);
    sink.Field(cursor.Last(1), "More fragments", Flag{payload.moreFragments});
    payload.identification = sink.ReadHex(cursor, 4, "Identification");
    payload.bytes = cursor.Take(cursor.Remaining());
    return payload;
}

struct PayloadProtocol {
    std::uint32_t number;
    // What a datagram of this protocol is called once it is reassembled.
    std::string_view linkType;
    Parser parse;
};

constexpr PayloadProtocol kPayloadProtocols[] = {
    {17, "UDP", ParseUdp},
    {6, "TCP", ParseTcp},
    {1, "ICMP", ParseIcmp},
    {58, "ICMPv6", ParseIcmpv6},
    {4, "IP", ParseIp},
    {41, "IP", ParseIp},
    {0, "IPv6 Hop-by-Hop", ParseHeader<ReadIpv6Extension<0>>},
    {43, "IPv6 Routing", ParseHeader<ReadIpv6Extension<43>>},
    {60, "IPv6 Options", ParseHeader<ReadIpv6Extension<60>>},
    {44, "IPv6 Fragment", ParseHeader<ReadFragmentHeader>},
    {51, "AH", ParseHeader<ReadAuthenticationHeader>},
};

const PayloadProtocol* FindPayloadProtocol(std::uint32_t number) {
    for (const PayloadProtocol& protocol : kPayloadProtocols) {
        if (protocol.number == number) {
            return &protocol;
        }
    }
    return nullptr;
}

void Reassemble(Context& context, const Payload& payload, std::string_view linkType) {
    Session& session = *context.session;
    const PacketEndpoints& endpoints = context.endpoints;
    const reassemble::FlowKey key{endpoints.source.GetOctets(), endpoints.destination.GetOctets(),
                                  std::uint64_t{payload.protocol} << 32 | payload.identification};
    const reassemble::Fragment fragment{payload.fragmentOffset, payload.bytes.Rest(), !payload.moreFragments};
    if (auto datagram = session.fragments.Add(key, fragment, session.seconds)) {
        session.followUps.push_back({linkType, std::move(*datagram), endpoints});
    }
}

void ParsePayload(Context& context, const Payload& payload) {
    const PayloadProtocol* const protocol = FindPayloadProtocol(payload.protocol);
    if (payload.moreFragments || payload.fragmentOffset != 0) {
        context.sink.Summary("Fragment");
        ParseData(context, payload.bytes);
        if (context.session != nullptr && context.uncapturedBytes == 0) {
            Reassemble(context, payload, protocol != nullptr ? protocol->linkType : "Data");
        }
    } else if (protocol != nullptr) {
        protocol->parse(context, payload.bytes);
    } else {
        context.sink.Summary(NameOf(kProtocolNames, payload.protocol));
        ParseData(context, payload.bytes);
    }
}

}  // namespace

void ParseIp(Context& context, ByteCursor packet) {
    if (packet.Peek() >> 4 == 6) {
        ParseHeader<ReadIpv6Header>(context, packet);
    } else {
        ParseHeader<ReadIpv4Header>(context, packet);
    }
}

Parser FindIpPayloadParser(std::string_view linkType) {
    for (const PayloadProtocol& protocol : kPayloadProtocols) {
        if (protocol.linkType == linkType) {
            return protocol.parse;
        }
    }
    return nullptr;
}

void RepeatAddresses(Context& context) {
    context.sink.Summary(context.endpoints.source.IsIpv6() ? "IPv6" : "IP");
    RecordAddresses(context);
}

}  // namespace tamsor::decode
