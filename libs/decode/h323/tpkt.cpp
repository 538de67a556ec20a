#include "libs/decode/h323/tpkt.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kVersion = 3;
constexpr std::size_t kHeaderSize = 4;

std::size_t AnnouncedSize(Bytes stream) {
    return ByteCursor(stream).U32() & 0xFFFF;
}

}  // namespace

bool StartsLikeTpkt(Bytes stream) {
    const ByteCursor header(stream);
    return header.Peek() == kVersion && header.Peek(1) == 0 &&
           (!header.Has(kHeaderSize) || AnnouncedSize(stream) >= kHeaderSize);
}

Framing FrameTpkt(Bytes stream, std::size_t) {
    // A header's first bytes are too common inside messages to search for; a later segment will start with
    // one.
    if (!StartsLikeTpkt(stream)) {
        return Framing::Garbage(stream.size());
    }
    const std::size_t size = std::max(AnnouncedSize(stream), kHeaderSize);
    return stream.size() >= size ? Framing::Message(size) : Framing::Incomplete(size);
}

std::optional<ByteCursor> ReadTpkt(Context& context, ByteCursor packet) {
    if (context.transport != TransportCode::Tcp) {
        return packet;
    }
    Sink& sink = context.sink;
    const auto heading = sink.Protocol(packet.Next(kHeaderSize), "TPKT");
    if (!packet.Has(kHeaderSize) || !StartsLikeTpkt(packet.Rest())) {
        sink.Malformed(packet.RestRange(), "No TPKT header");
        sink.Summary("TPKT");
        return std::nullopt;
    }
    sink.ReadNumber(packet, 1, "Version");
    sink.ReadNumber(packet, 1, "Reserved");
    const std::size_t size = sink.ReadNumber(packet, 2, "Length") - kHeaderSize;
    if (size == 0) {
        sink.Summary("TPKT keep-alive");
        return std::nullopt;
    }
    sink.Need(packet, size, "The message");
    return packet.TakeUpTo(size);
}

}  // namespace tamsor::decode
