#include "libs/decode/q931/backhaul.h"

#include "libs/decode/q931/q931.h"

namespace tamsor::decode {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kLengthOffset = 10;

std::size_t LengthOf(Bytes header) {
    return std::size_t{header[kLengthOffset]} << 8 | header[kLengthOffset + 1];
}

}  // namespace

Framing FrameBackhaul(Bytes stream, std::size_t) {
    if (stream.size() < kHeaderSize) {
        return Framing::Incomplete(kHeaderSize);
    }
    const std::size_t length = kHeaderSize + LengthOf(stream);
    return stream.size() < length ? Framing::Incomplete(length) : Framing::Message(length);
}

void ParseBackhaul(Context& context, ByteCursor message) {
    Sink& sink = context.sink;
    const bool isQsig = context.protocol == PortProtocolId::QsigBackhaul;
    {
        const auto heading = sink.Protocol(message.Next(kHeaderSize), "Backhaul");
        if (!sink.Need(message, kHeaderSize, "Backhaul header")) {
            sink.Record(isQsig ? FieldId::QsigOverTcp : FieldId::Q931OverTcp);
            sink.Summary(isQsig ? "QSIG" : "Q.931");
            return;
        }
        const Bytes header = message.TakeBytes(kLengthOffset);
        sink.Field(message.Last(kLengthOffset), "Header", HexBytes{header});
        const std::size_t length = sink.ReadNumber(message, 2, "Message length");
        if (length != message.Remaining()) {
            sink.Malformed(message.RestRange(), "The message is not as long as the header says");
        }
    }
    ParseQ931(sink, message, isQsig ? FieldId::QsigOverTcp : FieldId::Q931OverTcp);
}

}  // namespace tamsor::decode
