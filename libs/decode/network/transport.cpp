#include "libs/decode/network/transport.h"

#include "libs/decode/network/application.h"
#include "libs/decode/network/tcp_payload.h"

namespace tamsor::decode {
namespace {

constexpr std::size_t kPortsSize = 4;
constexpr std::size_t kUdpHeaderSize = 8;
constexpr std::size_t kTcpHeaderSize = 20;

enum TcpOption : std::uint32_t {
    kEndOfOptions = 0,
    kNoOperation = 1,
    kMaximumSegmentSize = 2,
    kWindowScale = 3,
    kSelectiveAcknowledgement = 5,
    kTimestamps = 8,
};

constexpr ValueName kTcpOptions[] = {
    {kEndOfOptions, "End of options"},
    {kNoOperation, "No operation"},
    {kMaximumSegmentSize, "Maximum segment size"},
    {kWindowScale, "Window scale"},
    {4, "Selective acknowledgement permitted"},
    {kSelectiveAcknowledgement, "Selective acknowledgement"},
    {kTimestamps, "Timestamps"},
    {19, "MD5 signature"},
};

// The ports are kept even when the rest of the header is not there.
bool ReadPorts(Context& context, ByteCursor& cursor, TransportCode transport, std::size_t headerSize) {
    Sink& sink = context.sink;
    context.transport = transport;
    if (cursor.Has(kPortsSize)) {
        PacketEndpoints& endpoints = context.endpoints;
        endpoints.sourcePort = static_cast<std::uint16_t>(sink.ReadNumber(cursor, 2, "Source port"));
        endpoints.destinationPort =
            static_cast<std::uint16_t>(sink.ReadNumber(cursor, 2, "Destination port"));
        RecordPorts(context);
    }
    return sink.Need(cursor, headerSize - kPortsSize, "The header");
}

std::optional<ByteCursor> ReadUdpHeader(Context& context, ByteCursor cursor) {
    Sink& sink = context.sink;
    const auto heading = sink.Protocol(cursor.Next(kUdpHeaderSize), "UDP");
    std::size_t length = 0;
    ByteRange lengthRange;
    if (!sink.WantsDetail() && cursor.Has(kUdpHeaderSize)) {
        // A whole header in a normal decode: its numbers only, read straight from the bytes.
        context.transport = TransportCode::Udp;
        context.endpoints.sourcePort = cursor.U16();
        context.endpoints.destinationPort = cursor.U16();
        RecordPorts(context);
        lengthRange = cursor.Next(2);
        length = cursor.U16();
        cursor.Skip(2);
    } else {
        if (!ReadPorts(context, cursor, TransportCode::Udp, kUdpHeaderSize)) {
            return std::nullopt;
        }
        lengthRange = cursor.Next(2);
        length = sink.ReadNumber(cursor, 2, "Length");
        sink.ReadHex(cursor, 2, "Checksum");
    }
    if (length < kUdpHeaderSize || length - kUdpHeaderSize > cursor.Remaining() + context.uncapturedBytes) {
        sink.Malformed(lengthRange, "The length does not fit the IP packet");
        return cursor;
    }
    return cursor.TakeUpTo(length - kUdpHeaderSize);
}

void WriteTcpOption(Sink& sink, ByteRange range, std::uint32_t kind, ByteCursor value) {
    const std::string_view name = NameOf(kTcpOptions, kind, "Unknown option");
    if (value.AtEnd()) {
        sink.Line(range, name);
    } else if (kind == kMaximumSegmentSize || kind == kWindowScale) {
        sink.Field(range, name, value.Number(value.Remaining()));
    } else if (kind == kTimestamps || kind == kSelectiveAcknowledgement) {
        std::string numbers;
        while (value.Has(4)) {
            numbers += Concatenate(numbers.empty() ? "" : ", ", value.U32());
        }
        sink.Field(range, name, numbers);
    } else {
        sink.Field(range, name, HexBytes{value.Rest()});
    }
}

void ReadTcpOptions(Sink& sink, ByteCursor options) {
    const auto heading = sink.Group(options.RestRange(), "Options");
    while (!options.AtEnd()) {
        const std::size_t start = options.Offset();
        const std::uint32_t kind = options.U8();
        const std::size_t size = kind == kEndOfOptions || kind == kNoOperation ? 2 : options.U8();
        if (size < 2 || !options.Has(size - 2)) {
            sink.Malformed(options.Since(start), "The option's length is wrong");
            return;
        }
        const ByteCursor value = options.Take(size - 2);
        if (sink.WantsDetail()) {
            WriteTcpOption(sink, options.Since(start), kind, value);
        }
        if (kind == kEndOfOptions) {
            sink.Data(options, "Padding");
            return;
        }
    }
}

std::optional<TcpSegment> ReadTcpHeader(Context& context, ByteCursor cursor) {
    Sink& sink = context.sink;
    const auto heading = sink.Protocol(cursor.Next(kTcpHeaderSize), "TCP");
    if (!ReadPorts(context, cursor, TransportCode::Tcp, kTcpHeaderSize)) {
        return std::nullopt;
    }
    TcpSegment segment;
    segment.sequence = sink.ReadNumber(cursor, 4, "Sequence number");
    segment.acknowledgement = sink.ReadNumber(cursor, 4, "Acknowledgement number");
    const ByteRange sizeRange = cursor.Next(1);
    const std::size_t headerSize = (cursor.U8() >> 4) * std::size_t{4};
    sink.Field(sizeRange, "Header length", headerSize, " bytes");
    segment.flags = cursor.U8();
    if (sink.WantsDetail()) {
        sink.Field(cursor.Last(1), "Flags", segment.FlagNames(), " (", Hex{segment.flags, 2}, ")");
    }
    sink.ReadNumber(cursor, 2, "Window");
    sink.ReadHex(cursor, 2, "Checksum");
    sink.ReadNumber(cursor, 2, "Urgent pointer");
    if (headerSize < kTcpHeaderSize || !cursor.Has(headerSize - kTcpHeaderSize)) {
        sink.Malformed(sizeRange, "The header length does not fit the segment");
        return std::nullopt;
    }
    if (headerSize > kTcpHeaderSize) {
        ReadTcpOptions(sink, cursor.Take(headerSize - kTcpHeaderSize));
    }
    segment.payload = cursor;
    return segment;
}

}  // namespace

void ParseUdp(Context& context, ByteCursor datagram) {
    if (const std::optional<ByteCursor> payload = ReadUdpHeader(context, datagram)) {
        const bool isKnown = context.session == nullptr;
        ParseMessage(context,
                     isKnown ? PortChoice{context.protocol} : ChooseForDatagram(context, payload->Rest()),
                     *payload);
    }
}

void ParseTcp(Context& context, ByteCursor segment) {
    if (const std::optional<TcpSegment> parsed = ReadTcpHeader(context, segment)) {
        ParseTcpPayload(context, *parsed);
    }
}

}  // namespace tamsor::decode
