/*
 * Recognizes and decodes datagrams that hold a chain of RTCP packets. One cursor walks over the
 * datagram and cuts each packet out by the length in its header, so a packet whose contents do not
 * add up spoils only its own cursor and the next one is still found. What is read goes to the sink
 * as summary text, lines and records. The parser object lives for one datagram and remembers
 * between packets which separator the summary needs and whether a report was seen.
 */
#include "libs/decode/rtp/rtcp.h"

#include <utility>

namespace tamsor::decode {
namespace {

constexpr std::size_t kWordSize = 4;
constexpr std::size_t kSenderInfoSize = 20;
constexpr std::size_t kReportBlockSize = 24;
constexpr std::uint32_t kVersion = 2;
constexpr std::uint8_t kPaddingBit = 0x20;
constexpr std::uint8_t kCountMask = 0x1F;

enum PacketType : std::uint32_t {
    kSenderReport = 200,
    kReceiverReport = 201,
    kSourceDescription = 202,
    kGoodbye = 203,
    kApplication = 204,
};

struct PacketName {
    std::uint32_t type;
    std::string_view abbreviation;
    std::string_view name;
};

// A type listed here is also one that StartsPacket accepts, so a new row widens what LooksLikeRtcp
// takes for RTCP.
constexpr PacketName kPacketNames[] = {
    {192, "FIR", "Full Intra-frame Request"},
    {193, "NACK", "Negative Acknowledgement"},
    {194, "SMPTETC", "SMPTE Time Code"},
    {195, "IJ", "Extended Jitter Report"},
    {kSenderReport, "SR", "Sender Report"},
    {kReceiverReport, "RR", "Receiver Report"},
    {kSourceDescription, "SDES", "Source Description"},
    {kGoodbye, "BYE", "Goodbye"},
    {kApplication, "APP", "Application-defined"},
    {205, "RTPFB", "Transport Feedback"},
    {206, "PSFB", "Payload-specific Feedback"},
    {207, "XR", "Extended Report"},
    {208, "AVB", "Audio Video Bridging"},
    {209, "RSI", "Receiver Summary Information"},
    {210, "TOKEN", "Port Mapping"},
};
constexpr PacketName kUnknownPacket{0, "Unknown", "Unknown Packet"};

constexpr ValueName kDescriptionItems[] = {{1, "CNAME"}, {2, "NAME"}, {3, "EMAIL"}, {4, "PHONE"},
                                           {5, "LOC"},   {6, "TOOL"}, {7, "NOTE"},  {8, "PRIV"}};

// A type outside the table yields kUnknownPacket itself, not a copy, so that StartsPacket can
// recognize the miss by its address.
const PacketName& NameOfPacket(std::uint32_t type) {
    for (const PacketName& name : kPacketNames) {
        if (name.type == type) {
            return name;
        }
    }
    return kUnknownPacket;
}

// The size that the header at the cursor gives its packet.
std::size_t PacketSize(ByteCursor cursor) {
    // The length field counts 32-bit words less one: 6 stands for 28 bytes. The result is thus at
    // least 4, and a walk by packet sizes always moves on. The cursor is a copy, so the caller's
    // stays where it is.
    cursor.Skip(2);
    return (cursor.U16() + std::size_t{1}) * kWordSize;
}

bool StartsPacket(const ByteCursor& cursor) {
    return cursor.Peek() >> 6 == kVersion && &NameOfPacket(cursor.Peek(1)) != &kUnknownPacket &&
           cursor.Has(PacketSize(cursor));
}

class CompoundParser {
public:
    explicit CompoundParser(Sink& sink) : sink_(sink) {}

    // False when nothing more can be read behind this packet.
    bool ReadPacket(ByteCursor& compound) {
        const PacketName& name = NameOfPacket(compound.Peek(1));
        // The type is not tested here: an unlisted one is still cut out by its length and shown as
        // "Unknown Packet".
        if (compound.Peek() >> 6 != kVersion || !compound.Has(kWordSize)) {
            sink_.Malformed(compound.RestRange(), "These bytes are encrypted or no RTCP packet");
            return false;
        }
        const std::size_t size = PacketSize(compound);
        // Moves the compound cursor past the packet before its contents are read. A packet that
        // the datagram cuts short is still decoded as far as it goes, but isWhole is then false
        // and ends the walk.
        ByteCursor packet = compound.TakeUpTo(size);
        const auto heading = sink_.Group(packet.RestRange(), name.name);
        // The first packet is joined by an arrow and later ones by commas, as in "RTCP->SR,SDES".
        sink_.ExtendSummary(std::exchange(separator_, ","), name.abbreviation);
        const bool isWhole = sink_.Need(packet, size, "The packet");

        const std::uint8_t first = packet.U8();
        // Five bits, so at most 31. They count report blocks, chunks or sources depending on the
        // type, and for APP they are a subtype that counts nothing.
        const std::uint32_t count = first & kCountMask;
        sink_.Field(packet.Last(1), "Version", first >> 6);
        sink_.Field(packet.Last(1), "Padding", Flag{(first & kPaddingBit) != 0});
        sink_.Field(packet.Last(1), name.type == kApplication ? "Subtype" : "Count", count);
        const std::uint32_t type = packet.U8();
        sink_.Field(packet.Last(1), "Packet type", name.name, " (", type, ")");
        packet.Skip(2);
        sink_.Field(packet.Last(2), "Length", size, " bytes");

        ReadBody(packet, type, count);
        if (!packet.Ok()) {
            sink_.Malformed(packet.RestRange(), "The packet is shorter than its contents");
        }
        // Shows what ReadBody left unread, such as the data behind an APP packet's name.
        sink_.Data(packet, "Data");
        return isWhole;
    }

private:
    void ReadBody(ByteCursor& packet, std::uint32_t type, std::uint32_t count) {
        switch (type) {
        case kSenderReport:
        case kReceiverReport:
            ReadReport(packet, type == kSenderReport, count);
            break;
        case kSourceDescription:
            for (std::uint32_t chunk = 0; chunk < count && packet.Ok(); ++chunk) {
                ReadDescriptionChunk(packet);
            }
            break;
        case kGoodbye:
            ReadGoodbye(packet, count);
            break;
        case kApplication:
            ReadSsrc(packet, "SSRC");
            if (const ByteCursor name = packet.Take(kWordSize); name.Ok()) {
                sink_.Field(name.RestRange(), "Name", name.RestText());
            }
            break;
        default:
            if (packet.Has(kWordSize)) {
                ReadSsrc(packet, "SSRC");
            }
            break;
        }
    }

    std::uint32_t ReadSsrc(ByteCursor& packet, std::string_view name) {
        const std::uint32_t ssrc = packet.U32();
        if (packet.Ok()) {
            sink_.Field(packet.Last(4), name, ssrc, " (", Hex{ssrc, 8}, ")");
        }
        return ssrc;
    }

    void ReadReport(ByteCursor& packet, bool isSenderReport, std::uint32_t blocks) {
        const std::uint32_t ssrc = ReadSsrc(packet, "Sender SSRC");
        // Further reports of a compound packet only continue the first one's list of blocks.
        const bool isFirst = !std::exchange(hasReport_, true);
        if (isFirst) {
            sink_.Record(FieldId::RtcpSenderSsrc, ssrc);
        }
        if (isSenderReport) {
            const std::uint32_t ntpHigh = sink_.ReadNumber(packet, 4, "NTP timestamp, seconds");
            const std::uint32_t ntpLow = sink_.ReadNumber(packet, 4, "NTP timestamp, fraction");
            const std::uint32_t timestamp = sink_.ReadNumber(packet, 4, "RTP timestamp");
            // Asked once, behind all three reads, so that a truncated sender report records none
            // of its timestamps rather than some of them.
            if (isFirst && packet.Ok()) {
                sink_.Record(FieldId::RtcpNtpHigh, ntpHigh);
                sink_.Record(FieldId::RtcpNtpLow, ntpLow);
                sink_.Record(FieldId::RtcpRtpTimestamp, timestamp);
                sink_.Record(FieldId::RtcpSenderReport, 1);
            }
            sink_.ReadNumber(packet, 4, "Packets sent");
            sink_.ReadNumber(packet, 4, "Octets sent");
        }
        // Blocks are recorded for every report, not only the first, which is how the list goes on
        // across packets.
        for (std::uint32_t index = 0; index < blocks; ++index) {
            if (const ByteCursor block = packet.Take(kReportBlockSize); block.Ok()) {
                ReadReportBlock(block);
            }
        }
    }

    // The caller passes exactly kReportBlockSize bytes, and the reads use them up: 4 + 1 + 3 + 2 +
    // 2 + 4 + 4 + 4 = 24. A change to one of them must keep that sum.
    void ReadReportBlock(ByteCursor block) {
        const auto heading = sink_.Group(block.RestRange(), "Report block");
        sink_.Record(FieldId::RtcpBlockSsrc, ReadSsrc(block, "Source SSRC"));
        const std::uint32_t fraction = block.U8();
        sink_.Field(block.Last(1), "Fraction lost", fraction, "/256");
        // A signed 24-bit number: duplicates can outweigh losses.
        const std::int32_t lost = static_cast<std::int32_t>(block.U24() << 8) / 256;
        // Shifting by 8 puts the sign bit on top, and the exact division brings the value back
        // down: 0xFFFFFE becomes 0xFFFFFE00, which is -512, and then -2.
        sink_.Field(block.Last(3), "Cumulative packets lost", lost);
        sink_.ReadNumber(block, 2, "Sequence number cycles");
        sink_.ReadNumber(block, 2, "Highest sequence number");
        sink_.ReadNumber(block, 4, "Interarrival jitter");
        sink_.Record(FieldId::RtcpBlockLastReport, sink_.ReadHex(block, 4, "Last sender report"));
        const std::uint32_t delay = block.U32();
        // The delay counts 1/65536 seconds: 98304 gives 1500 ms. The product needs 64 bits, as 32
        // would overflow from about 65 seconds on.
        sink_.Field(block.Last(4), "Delay since last sender report", delay, " (",
                    std::uint64_t{delay} * 1000 >> 16, " ms)");
        sink_.Record(FieldId::RtcpBlockDelay, delay);
    }

    // Must start at the chunk's first byte, since the padding at the end is worked out from the
    // distance to it.
    void ReadDescriptionChunk(ByteCursor& packet) {
        const std::size_t start = packet.Offset();
        const auto heading = sink_.Group(packet.Next(kWordSize), "Chunk");
        ReadSsrc(packet, "SSRC");
        while (packet.Ok() && packet.Peek() != 0) {
            const std::size_t itemStart = packet.Offset();
            // An item is a type byte, a length byte and that many bytes of text; the length does
            // not count the first two.
            const std::uint32_t type = packet.U8();
            const std::string_view text = packet.TakeText(packet.U8());
            sink_.Field(packet.Since(itemStart), NameOf(kDescriptionItems, type, "Unknown item"), text);
        }
        // At least one zero ends the list, and fills its last word.
        if (const ByteCursor end = packet.TakeUpTo(kWordSize - (packet.Offset() - start) % kWordSize);
            !end.AtEnd()) {
            // The remainder is subtracted from 4, so one to four bytes are taken: a chunk of 11
            // bytes ends with one, and a chunk of 12 with four.
            sink_.Line(end.RestRange(), "End of list");
        }
    }

    void ReadGoodbye(ByteCursor& packet, std::uint32_t sources) {
        for (std::uint32_t index = 0; index < sources; ++index) {
            ReadSsrc(packet, "SSRC");
        }
        // The reason is optional: when the packet ends behind its sources, nothing more is read
        // and no line appears.
        if (packet.Ok() && !packet.AtEnd()) {
            const std::size_t start = packet.Offset();
            const std::string_view reason = packet.TakeText(packet.U8());
            sink_.Field(packet.Since(start), "Reason", reason);
        }
    }

    Sink& sink_;
    std::string_view separator_ = "->";
    bool hasReport_ = false;
};

}  // namespace

void ParseRtcp(Context& context, ByteCursor compound) {
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(compound.RestRange(), "RTCP");
    sink.Summary("RTCP");
    sink.Record(FieldId::Rtcp);
    CompoundParser parser(sink);
    // Runs at least once, so even an empty datagram is reported as malformed.
    while (parser.ReadPacket(compound) && !compound.AtEnd()) {
    }
}

bool LooksLikeRtcp(Bytes datagram) {
    ByteCursor cursor(datagram);
    if (!StartsPacket(cursor)) {
        return false;
    }
    // Secure RTCP encrypts all that follows the first header, so a report that adds up is enough.
    if (const std::uint32_t type = cursor.Peek(1); type == kSenderReport || type == kReceiverReport) {
        // The count is in the first byte, which stays readable. A sender report with one block
        // needs 8 + 20 + 24 = 52 bytes; a larger packet passes too, as more may follow the blocks.
        const std::size_t blocks = (cursor.Peek() & kCountMask) * kReportBlockSize;
        return PacketSize(cursor) >= 2 * kWordSize + (type == kSenderReport ? kSenderInfoSize : 0) + blocks;
    }
    // Without a leading report, every packet must be of a listed type and the last must end
    // exactly with the datagram. StartsPacket has made sure that each skip stays inside.
    while (StartsPacket(cursor)) {
        cursor.Skip(PacketSize(cursor));
    }
    return cursor.AtEnd();
}

}  // namespace tamsor::decode
