/*
 * Recognizes and decodes RTP packets and the telephone events they carry. LooksLikeRtp judges a
 * datagram by version, payload type and whether its lengths fit, without writing anything.
 * ParseRtp moves one cursor through the fixed header, the contributing sources and the extension,
 * then splits the rest into payload and padding. The fixed header has two readers, one for detail
 * decodes and one that only records, and both must leave the same records. A payload is shown as
 * an event or as plain bytes, depending on its shape alone.
 */
#include "libs/decode/rtp/rtp.h"

namespace tamsor::decode {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kWordSize = 4;
constexpr std::size_t kEventSize = 4;
constexpr std::uint32_t kVersion = 2;

constexpr std::uint8_t kPaddingBit = 0x20;
constexpr std::uint8_t kExtensionBit = 0x10;
constexpr std::uint8_t kSourceCountMask = 0x0F;
constexpr std::uint8_t kMarkerBit = 0x80;
constexpr std::uint8_t kPayloadTypeMask = 0x7F;

constexpr std::uint32_t kLastStaticType = 34;
// The types between the static and the dynamic range are refused by LooksLikeRtp.
constexpr std::uint32_t kFirstDynamicType = 96;

constexpr ValueName kPayloadTypes[] = {
    {0, "PCMU"},  {8, "PCMA"},        {18, "G729"},     {1, "FS1016"},    {2, "G721"},
    {3, "GSM"},   {4, "G723.1"},      {5, "DVI4 8k"},   {6, "DVI4 16k"},  {7, "LPC"},
    {9, "G722"},  {10, "L16 Stereo"}, {11, "L16 Mono"}, {12, "QCELP"},    {13, "CN"},
    {14, "MPA"},  {15, "G728"},       {16, "DVI4 11k"}, {17, "DVI4 22k"}, {25, "CelB"},
    {26, "JPEG"}, {31, "H261"},       {32, "MPV"},      {33, "MP2T"},     {34, "H263"},
};

// Consulted only for events that TelephoneEventName leaves unnamed.
constexpr ValueName kToneEvents[] = {{32, "ANS"},
                                     {33, "/ANS"},
                                     {34, "ANSam"},
                                     {35, "/ANSam"},
                                     {36, "CNG"},
                                     {37, "V.21 channel 1, bit 0"},
                                     {38, "V.21 channel 1, bit 1"},
                                     {39, "V.21 channel 2, bit 0"},
                                     {40, "V.21 channel 2, bit 1"}};

// Events must be found without their signalling, so they are known by their shape: a dynamic payload
// type and four bytes, whose reserved bit is clear and whose code is a digit, a tone or a line event,
// or one of those with which gateways switch to fax and modem.
bool IsTelephoneEvent(std::uint32_t payloadType, const ByteCursor& payload) {
    constexpr std::uint8_t kReservedBit = 0x40;
    constexpr std::uint8_t kLastLineEvent = 89;
    constexpr std::uint8_t kFirstGatewayEvent = 192;
    constexpr std::uint8_t kLastGatewayEvent = 211;
    const std::uint8_t event = payload.Peek();
    // Takes, for example, the bytes 05 8A 03 20 under payload type 101: event 5, and 0x8A has the
    // bit 0x40 clear. Event codes 90 to 191 and those above 211 fail.
    return payloadType >= kFirstDynamicType && payload.Remaining() == kEventSize &&
           (payload.Peek(1) & kReservedBit) == 0 &&
           (event <= kLastLineEvent || (event >= kFirstGatewayEvent && event <= kLastGatewayEvent));
}

// Relies on IsTelephoneEvent having found exactly four bytes, which the reads below use up.
void ReadTelephoneEvent(Sink& sink, ByteCursor payload) {
    const auto heading = sink.Group(payload.RestRange(), "RFC 2833 event");
    const std::uint32_t event = payload.U8();
    const std::string_view digit = TelephoneEventName(event);
    // The number is recorded whether or not it has a name.
    sink.Record(FieldId::TelephoneEvent, event);
    if (digit.empty()) {
        sink.Summary("Event ", event);
        sink.Field(payload.Last(1), "Event", Named{kToneEvents, event});
    } else {
        sink.Summary("DTMF ", digit);
        sink.Field(payload.Last(1), "Event", "DTMF ", digit, " (", event, ")");
    }
    // A signed int, because the volume is negated below: the byte 0x8A reads as end set and -10
    // dBm0, where an unsigned 32-bit value would wrap to a huge number.
    const int endAndVolume = payload.U8();
    sink.Field(payload.Last(1), "End", Flag{(endAndVolume & 0x80) != 0});
    sink.Field(payload.Last(1), "Volume", -(endAndVolume & 0x3F), " dBm0");
    sink.ReadNumber(payload, 2, "Duration");
}

// What a normal decode needs of the fixed header, whose twelve bytes are there: the numbers, read
// straight from the bytes. Returns the payload type.
std::uint32_t RecordFixedHeader(Sink& sink, ByteCursor& packet) {
    // Kept for the version message, since taking the header moves the cursor behind it.
    const std::size_t start = packet.Offset();
    const Bytes header = packet.TakeBytes(kHeaderSize);
    // The bytes are indexed directly from here on, so a shorter header must not get past this
    // point.
    if (header.size() != kHeaderSize) {
        return 0;
    }
    // Taken whole at once, so each number is put together from its bytes without a check of its own.
    const auto numberAt = [&](std::size_t at, std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t index = 0; index < size; ++index) {
            // Big-endian: the bytes 12 34 (hex) become 0x1234. Four bytes fill the result exactly,
            // so size must not exceed 4.
            value = value << 8 | header[at + index];
        }
        return value;
    };
    // A wrong version marks the frame but does not stop the decode, just as in ReadFixedHeader.
    if (header[0] >> 6 != kVersion) {
        sink.Malformed({start, 1}, "The version is not 2");
    }
    const std::uint32_t payloadType = header[1] & kPayloadTypeMask;
    const std::uint32_t sequenceNumber = numberAt(2, 2);
    const std::uint32_t timestamp = numberAt(4, 4);
    const std::uint32_t ssrc = numberAt(8, 4);
    sink.Record(FieldId::RtpPayloadType, payloadType);
    sink.Record(FieldId::RtpSequenceNumber, sequenceNumber);
    sink.Record(FieldId::RtpTimestamp, timestamp);
    sink.Record(FieldId::RtpSsrc, ssrc);
    return payloadType;
}

// Returns the payload type.
std::uint32_t ReadFixedHeader(Sink& sink, ByteCursor& packet) {
    // The short way records the same four fields in the same order. A record added to one way
    // belongs in the other too, or the results would depend on whether lines are wanted.
    if (!sink.WantsDetail()) {
        return RecordFixedHeader(sink, packet);
    }
    const std::uint8_t first = packet.U8();
    sink.Field(packet.Last(1), "Version", first >> 6);
    if (first >> 6 != kVersion) {
        sink.Malformed(packet.Last(1), "The version is not 2");
    }
    sink.Field(packet.Last(1), "Padding", Flag{(first & kPaddingBit) != 0});
    sink.Field(packet.Last(1), "Extension", Flag{(first & kExtensionBit) != 0});
    sink.Field(packet.Last(1), "Contributing sources", first & kSourceCountMask);

    const std::uint8_t second = packet.U8();
    const std::uint32_t payloadType = second & kPayloadTypeMask;
    sink.Field(packet.Last(1), "Marker", Flag{(second & kMarkerBit) != 0});
    if (payloadType >= kFirstDynamicType) {
        sink.Field(packet.Last(1), "Payload type", "Dynamic (", payloadType, ")");
    } else {
        sink.Field(packet.Last(1), "Payload type", Named{kPayloadTypes, payloadType});
    }
    sink.Record(FieldId::RtpPayloadType, payloadType);
    // Reads, writes the line and records in one step; the reads must keep the order of the fields
    // in the packet.
    sink.Record(FieldId::RtpSequenceNumber, sink.ReadNumber(packet, 2, "Sequence number"));
    sink.Record(FieldId::RtpTimestamp, sink.ReadNumber(packet, 4, "Timestamp"));

    const std::uint32_t ssrc = packet.U32();
    sink.Field(packet.Last(4), "SSRC", ssrc, " (", Hex{ssrc, 8}, ")");
    sink.Record(FieldId::RtpSsrc, ssrc);
    return payloadType;
}

// Takes the header's first byte as an argument because the cursor has already passed it. False
// means that a list is cut short, so where the payload starts is unknown.
bool ReadSourcesAndExtension(Sink& sink, ByteCursor& packet, std::uint8_t first) {
    const std::size_t sources = first & kSourceCountMask;
    // At most 15 sources, or 60 bytes; checked together, so that a truncated list is reported once
    // and none of it is shown.
    if (!sink.Need(packet, sources * kWordSize, "The list of contributing sources")) {
        return false;
    }
    for (std::size_t index = 0; index < sources; ++index) {
        sink.ReadHex(packet, kWordSize, "CSRC");
    }
    if ((first & kExtensionBit) == 0) {
        return true;
    }
    const auto heading = sink.Group(packet.Next(kWordSize), "Header extension");
    sink.ReadHex(packet, 2, "Profile");
    // The length leaves out the four bytes just read: 2 means that 8 more follow, and 0 is a
    // valid, empty extension.
    const std::size_t size = sink.ReadNumber(packet, 2, "Length in words") * kWordSize;
    if (!sink.Need(packet, size, "The header extension")) {
        return false;
    }
    sink.Data(packet.Take(size), "Data");
    return true;
}

// The last byte counts the padding, itself included.
std::optional<std::size_t> PaddingSize(const ByteCursor& rest) {
    // Tested for the end first, because back() on an empty range is undefined. A count of 0 or one
    // beyond the remaining bytes gives no value, while 4 at the end of 164 bytes leaves a payload
    // of 160.
    const std::size_t size = rest.AtEnd() ? 0 : rest.Rest().back();
    return size != 0 && size <= rest.Remaining() ? std::optional(size) : std::nullopt;
}

// Stores the length as the first value and the offset as the second; readers of these records
// depend on that order.
void RecordRegion(Sink& sink, FieldId id, const ByteCursor& bytes) {
    sink.Record(id, static_cast<std::uint32_t>(bytes.Remaining()),
                static_cast<std::uint32_t>(bytes.Offset()));
}

}  // namespace

void ParseRtp(Context& context, ByteCursor packet) {
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(packet.RestRange(), "RTP");
    sink.Summary("RTP");
    sink.Record(FieldId::Rtp);
    if (!sink.Need(packet, kHeaderSize, "The RTP header")) {
        return;
    }
    // Recorded before anything is read, so that the region runs from the header to the end,
    // padding included.
    RecordRegion(sink, FieldId::RtpPacket, packet);
    const std::uint8_t first = packet.Peek();
    const std::uint32_t payloadType = ReadFixedHeader(sink, packet);
    if (!ReadSourcesAndExtension(sink, packet, first)) {
        return;
    }
    // The padding count is the packet's last byte, and it is there only if the packet was captured
    // to its end.
    const bool isWhole = context.uncapturedBytes == 0;
    const std::optional<std::size_t> padding =
        (first & kPaddingBit) != 0 && isWhole ? PaddingSize(packet) : 0;
    // No value means a padding that does not fit; 0 means none, or none that can be known. In the
    // first case the bytes stay part of the payload.
    if (!padding) {
        sink.Malformed(packet.RestRange(), "The padding does not fit the packet");
    }
    const ByteCursor payload = packet.Take(packet.Remaining() - padding.value_or(0));
    RecordRegion(sink, FieldId::RtpPayload, payload);

    // A truncated packet is kept out, since the cut could leave four bytes of something else.
    if (isWhole && IsTelephoneEvent(payloadType, payload)) {
        ReadTelephoneEvent(sink, payload);
    } else {
        // Type 0 gives "RTP->PCMU", and a type without a name, such as 96, gives "RTP->PT 96".
        if (const std::string_view name = NameOf(kPayloadTypes, payloadType, {}); !name.empty()) {
            sink.Summary(name);
        } else {
            sink.Summary("PT ", payloadType);
        }
        sink.Data(payload, "Payload");
    }
    // Taking the payload has left only the padding in the cursor; without any, no line is written.
    sink.Data(packet, "Padding");
}

bool LooksLikeRtp(Bytes bytes, std::size_t uncapturedBytes) {
    ByteCursor packet(bytes);
    const std::uint8_t first = packet.U8();
    const std::uint32_t payloadType = packet.U8() & kPayloadTypeMask;
    // Also keeps RTCP apart: its types 192 to 210 lose their top bit to the mask and become 64 to
    // 82, inside the refused range.
    if (first >> 6 != kVersion || (payloadType > kLastStaticType && payloadType < kFirstDynamicType)) {
        return false;
    }
    // Two header bytes are already read, so one contributing source means skipping 10 + 4 = 14
    // bytes.
    packet.Skip(kHeaderSize - 2 + (first & kSourceCountMask) * kWordSize);
    if ((first & kExtensionBit) != 0) {
        packet.Skip(2);
        packet.Skip(packet.U16() * kWordSize);
    }
    // One check at the end covers all the skips above. The padding is tested only on a fully
    // captured packet, as in ParseRtp.
    return packet.Ok() && ((first & kPaddingBit) == 0 || uncapturedBytes != 0 || PaddingSize(packet));
}

std::string_view TelephoneEventName(std::uint32_t event) {
    constexpr std::string_view kDigits = "0123456789*#ABCD";
    constexpr std::uint32_t kFlash = 16;
    // The position in the string is the event code: 10 is "*", 11 is "#" and 15 is "D". The views
    // point into string literals, so they outlive the call.
    if (event < kDigits.size()) {
        return kDigits.substr(event, 1);
    }
    return event == kFlash ? "Flash" : "";
}

}  // namespace tamsor::decode
