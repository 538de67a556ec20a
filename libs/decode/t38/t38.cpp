/*
 * Decodes T.38 packets from UDPTL datagrams and TCP streams. ParseT38 takes off a TPKT header if
 * there is one and picks the reader by transport; both readers end in ReadPrimaryPacket. When
 * there is a session, its FaxStream for the endpoints decides how the packet is to be read, and
 * that decision is packed into `context.recollection` before any decoding, which unpacks it again.
 * FrameT38 and MayBeUdptl work without a context, from the bytes alone, and therefore try both
 * syntaxes.
 */
#include "libs/decode/t38/t38.h"

#include "libs/decode/h323/tpkt.h"
#include "libs/decode/per/describe.h"
#include "libs/decode/rtp/rtp.h"
#include "libs/decode/session.h"
#include "libs/decode/t38/t30.h"
#include "libs/decode/t38/t38_syntax.h"

namespace tamsor::decode {
namespace {

// The order counts in FrameT38, which settles for the first syntax that decodes: a packet that is
// sound in both gets its 1998 size.
constexpr T38Syntax kSyntaxes[] = {T38Syntax::Of1998, T38Syntax::Of2002};

// Needs a session; both callers test the pointer first.
FaxStream& FindFaxStream(Context& context) {
    return context.session->faxStreams.FindOrAdd(KeyOf(context.endpoints), context.session->seconds);
}

std::string_view NameOrUnknown(std::string_view name) {
    return name.empty() ? "unknown" : name;
}

// The summary names the T.30 signals of a packet that has some, and otherwise the kind of its last field.
void RecordData(Sink& sink, const IfpPacket& packet) {
    const per::Value modulation = packet.GetModulation();
    sink.Record(FieldId::T38Modulation, static_cast<std::uint32_t>(modulation.Number()));
    sink.Summary(NameOrUnknown(modulation.EnumeratedName()));
    bool hasSignal = false;
    for (const IfpPacket::Field& field : packet.GetFields()) {
        sink.Record(FieldId::T38FieldType, static_cast<std::uint32_t>(field.type));
        // A field can lack T.30 bytes, as image data does, and Peek needs one. A v21 packet whose
        // field starts with 0x01 is summed up as "v21 DIS".
        if (!field.t30.AtEnd()) {
            sink.Record(FieldId::T30ControlByte, field.t30.Peek());
            sink.ExtendSummary(" ", T30SignalName(field.t30.Peek()));
            hasSignal = true;
        }
    }
    if (!hasSignal && !packet.GetFields().empty()) {
        sink.ExtendSummary(" ", NameOrUnknown(packet.GetFields().back().name));
    }
}

void ReadPrimaryPacket(Context& context, const ByteCursor& bytes, std::string_view name) {
    Sink& sink = context.sink;
    // The recollection has to be set by now. A value of 5 is binary 101: the 2002 syntax, with the
    // control byte of an HDLC frame due next.
    const IfpReading reading = IfpReading::Unpack(context.recollection);
    const IfpPacket packet(bytes, reading, name);
    per::Describe(sink, packet.GetMessage(), bytes.Offset());
    if (const per::Value indicator = packet.GetIndicator()) {
        sink.Record(FieldId::T38Indicator, static_cast<std::uint32_t>(indicator.Number()));
        sink.Summary(NameOrUnknown(indicator.EnumeratedName()));
    } else if (packet.GetModulation()) {
        RecordData(sink, packet);
        // Told for data alone: the type of message is defined alike in both syntaxes, so an
        // indicator does not depend on the choice.
        sink.Field(bytes.RestRange(), "Syntax", reading.syntax == T38Syntax::Of1998 ? "1998" : "2002");
    }
    for (const IfpPacket::Field& field : packet.GetFields()) {
        if (sink.WantsDetail() && !field.t30.AtEnd()) {
            DescribeT30(sink, field.t30);
        }
    }
}

// A UDPTL packet's values, as parts of the frame.
struct Udptl {
    // Values count their offsets from the start of the datagram, and `origin` is where that lies
    // in the frame: with an origin of 42, a value at 2 is shown at 44.
    ByteRange RangeOf(const per::Value& value) const { return {origin + value.Offset(), value.Length()}; }
    ByteCursor ContentOf(const per::Value& value) const {
        return ByteCursor(value.Octets(), origin + value.ContentOffset());
    }

    std::size_t origin;
};

// Faults in these copies do not make the packet malformed: gateways fill them with anything at first.
void DescribeErrorRecovery(Context& context, const Udptl& udptl, const per::Value& recovery) {
    Sink& sink = context.sink;
    const per::Value method = recovery.Chosen();
    const auto group = sink.Group(udptl.RangeOf(recovery), "error-recovery ", method.Name(), " :");
    // The presence of this count tells that the sender chose "fec-info". Its data is shown as raw
    // bytes, since no packet is rebuilt from it.
    if (const per::Value count = method["fec-npackets"]) {
        sink.Line(udptl.RangeOf(count), count.Name(), " = ", count.Number());
        for (const per::Value data : method["fec-data"]) {
            sink.Data(udptl.ContentOf(data), "fec-data");
        }
        return;
    }
    // The same reading as for the primary packet, so ReadUdptl must have stored it before it comes
    // here.
    const IfpReading reading = IfpReading::Unpack(context.recollection);
    sink.Line(udptl.RangeOf(method), "count = ", method.Number());
    for (const per::Value copy : method) {
        const ByteCursor bytes = udptl.ContentOf(copy);
        const IfpPacket packet(bytes, reading);
        if (packet.GetMessage().IsMalformed()) {
            sink.Data(bytes, "Unreadable packet");
        } else {
            per::Describe(sink, packet.GetMessage(), bytes.Offset());
        }
    }
}

void ReadUdptl(Context& context, const ByteCursor& datagram) {
    Sink& sink = context.sink;
    const Udptl udptl{datagram.Offset()};
    const per::Message message("udptl-packet", t38::kUdptlPacket, datagram.Rest());
    const per::Value number = message.Root()["seq-number"];
    const per::Value primary = message.Root()["primary-ifp-packet"];
    const per::Value recovery = message.Root()["error-recovery"];

    const auto sequenceNumber = static_cast<std::uint16_t>(number.Number());
    if (number) {
        sink.Line(udptl.RangeOf(number), number.Name(), " = ", sequenceNumber);
        sink.Record(FieldId::T38SequenceNumber, sequenceNumber);
    }
    if (primary) {
        // The stream gets the primary packet and the secondary ones together, before either is
        // decoded. Without a session, the recollection that the context came with stands.
        if (context.session != nullptr) {
            context.recollection =
                FindFaxStream(context)
                    .NextDatagram(sequenceNumber, primary.Octets(), recovery["secondary-ifp-packets"])
                    .Pack();
        }
        ReadPrimaryPacket(context, udptl.ContentOf(primary), primary.Name());
    }
    if (recovery && sink.WantsDetail()) {
        DescribeErrorRecovery(context, udptl, recovery);
    }
    // Comes last, so that the values read before the cut are still shown and recorded.
    if (message.IsMalformed()) {
        sink.Malformed(datagram.RestRange(), "The UDPTL packet is cut short");
    }
}

void ReadStreamPacket(Context& context, const ByteCursor& packet) {
    if (context.session != nullptr) {
        context.recollection = FindFaxStream(context).Next(packet.Rest()).Pack();
    }
    ReadPrimaryPacket(context, packet, "ifp-packet");
}

// A decode that stops short of the end does not count, since stray bytes speak against a packet.
// The HDLC position is left at its default, the address.
bool IsExactlyOnePacket(Bytes bytes) {
    return std::any_of(std::begin(kSyntaxes), std::end(kSyntaxes), [bytes](T38Syntax syntax) {
        const IfpPacket packet(ByteCursor(bytes), {syntax});
        return !packet.GetMessage().IsMalformed() && packet.GetMessage().Size() == bytes.size();
    });
}

}  // namespace

void ParseT38(Context& context, ByteCursor packet) {
    const std::optional<ByteCursor> bytes =
        StartsLikeTpkt(packet.Rest()) ? ReadTpkt(context, packet) : packet;
    // ReadTpkt gave no content, so there is nothing to decode as T.38.
    if (!bytes) {
        return;
    }
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(bytes->RestRange(), "T.38");
    sink.Record(FieldId::T38);
    sink.Summary("T.38");
    (context.transport == TransportCode::Tcp ? ReadStreamPacket : ReadUdptl)(context, *bytes);
    if (sink.IsMalformed()) {
        sink.Record(FieldId::T38Malformed);
        sink.Summary("Malformed");
    }
}

// Without TPKT, which version 0 lacks, only decoding a packet finds its end. No sound packet starts with
// TPKT's 3, which has a padding bit set.
Framing FrameT38(Bytes stream, std::size_t scanned) {
    constexpr std::size_t kLongestPacket = 4096;
    if (StartsLikeTpkt(stream)) {
        return FrameTpkt(stream, scanned);
    }
    // Bounds the work that a long stream can cause, as each attempt decodes from the front.
    const Bytes front = ByteCursor(stream).TakeUpTo(kLongestPacket).Rest();
    for (const T38Syntax syntax : kSyntaxes) {
        const IfpPacket packet(ByteCursor(front), {syntax});
        if (!packet.GetMessage().IsMalformed()) {
            return Framing::Message(packet.GetMessage().Size());
        }
        // A failed attempt that reached the end of the stream may succeed with more bytes. The
        // comparison is with the whole stream, not with `front`: of 5000 bytes at most 4096 are
        // tried, so the sizes cannot match and waiting ends.
        if (packet.GetMessage().Size() == stream.size()) {
            return Framing::Incomplete();
        }
    }
    return Framing::Garbage(stream.size());
}

bool MayBeUdptl(Bytes datagram) {
    // RTP's version 2 makes the first byte 0x80 to 0xBF, and so do UDPTL sequence numbers from
    // 0x8000 to 0xBFFF. Just such datagrams pay for the decoding below; the others are accepted at
    // once.
    if (!LooksLikeRtp(datagram)) {
        return true;
    }
    const per::Message message("udptl-packet", t38::kUdptlPacket, datagram);
    return !message.IsMalformed() && message.Size() == datagram.size() &&
           IsExactlyOnePacket(message.Root()["primary-ifp-packet"].Octets());
}

}  // namespace tamsor::decode
