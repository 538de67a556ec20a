#include "libs/decode/h323/tpkt.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kVersion = 3;
constexpr std::size_t kHeaderSize = 4;

std::size_t AnnouncedSize(Bytes stream) {
    return ByteCursor(stream).U32() & 0xFFFF;
}

// The headers that follow one another from the start of a run of bytes.
struct HeaderChain {
    // Where the last message ends, beyond the run when the run cuts it.
    std::size_t end = 0;
    // Those that the run holds with all their bytes.
    std::size_t wholeHeaders = 0;
};

// Nothing when one of the places where a header must stand holds none.
std::optional<HeaderChain> FollowHeaders(Bytes run) {
    HeaderChain chain;
    while (chain.end < run.size()) {
        const Bytes rest = run.subspan(chain.end);
        if (!StartsLikeTpkt(rest)) {
            return std::nullopt;
        }
        if (rest.size() < kHeaderSize) {
            chain.end += kHeaderSize;
            break;
        }
        ++chain.wholeHeaders;
        chain.end += AnnouncedSize(rest);
    }
    return chain;
}

// Behind a lost segment, or where a capture picks a connection up, the stream goes on inside a message.
// A header's bytes turn up inside messages too, so the messages resume only at a header whose message
// ends where the run does or where a second header follows; while a place might still turn out so, the
// bytes from it wait for more.
Framing Resume(Bytes stream) {
    std::optional<std::size_t> firstPossible;
    std::size_t needed = stream.size();
    for (std::size_t position = 1; position < stream.size(); ++position) {
        if (stream[position] != kVersion) {
            continue;
        }
        const Bytes run = stream.subspan(position);
        const std::optional<HeaderChain> chain = FollowHeaders(run);
        if (!chain) {
            continue;
        }
        if (chain->wholeHeaders > 1 || (chain->wholeHeaders == 1 && chain->end == run.size())) {
            return Framing::Garbage(position);
        }
        needed = firstPossible ? std::min(needed, position + chain->end) : position + chain->end;
        firstPossible = firstPossible.value_or(position);
    }
    if (!firstPossible) {
        return Framing::Garbage(stream.size());
    }
    // One byte stays before that place, so that the stream does not start with what may be no header.
    return *firstPossible > 1 ? Framing::Garbage(*firstPossible - 1) : Framing::Unsure(needed);
}

}  // namespace

bool StartsLikeTpkt(Bytes stream) {
    const ByteCursor header(stream);
    return header.Peek() == kVersion && header.Peek(1) == 0 &&
           (!header.Has(kHeaderSize) || AnnouncedSize(stream) >= kHeaderSize);
}

Framing FrameTpkt(Bytes stream, std::size_t) {
    if (!StartsLikeTpkt(stream)) {
        return Resume(stream);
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
