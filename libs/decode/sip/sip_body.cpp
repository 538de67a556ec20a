#include "libs/decode/sip/sip_body.h"

#include <algorithm>

#include "libs/decode/protocol_table.h"
#include "libs/decode/sip/sdp.h"
#include "libs/decode/sip/sip_headers.h"
#include "libs/decode/ss7/user_parts.h"

namespace tamsor::decode {
namespace {

constexpr int kMaxMultipartDepth = 4;

struct BodyType {
    std::string_view mediaType;
    Parser parse;
};

constexpr BodyType kBodyTypes[] = {
    {"application/sdp",
     [](Context& context, ByteCursor body) { ParseSdp(context.sink, body, SdpRecords::AsWritten); }},
    {"application/isup", ParseIsupBody},
};

void ParseContent(Context& context, std::string_view contentType, ByteCursor body, int depth);

std::string_view FindBoundary(std::string_view parameters) {
    while (!parameters.empty()) {
        std::string_view parameter = TakeUntil(parameters, ';');
        if (EqualsIgnoringCase(Trim(TakeUntil(parameter, '=')), "boundary")) {
            const std::string_view value = Trim(parameter);
            const bool isQuoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
            return isQuoted ? value.substr(1, value.size() - 2) : value;
        }
    }
    return {};
}

enum class Delimiter { None, NextPart, End };

Delimiter DelimiterOf(std::string_view line, std::string_view boundary) {
    if (!line.starts_with("--") || !line.substr(2).starts_with(boundary)) {
        return Delimiter::None;
    }
    const std::string_view rest = Trim(line.substr(2 + boundary.size()));
    if (rest == "--") {
        return Delimiter::End;
    }
    return rest.empty() ? Delimiter::NextPart : Delimiter::None;
}

// The bytes up to the next delimiter line, without the line end that belongs to the delimiter.
ByteCursor TakePart(ByteCursor& body, std::string_view boundary) {
    ByteCursor part = body;
    std::size_t length = 0;
    for (ByteCursor ahead = body; !ahead.AtEnd(); body = ahead) {
        const TextLine line = TakeLine(ahead);
        if (DelimiterOf(line.text, boundary) != Delimiter::None) {
            return part.Take(length);
        }
        length = line.RangeOf(line.text).End() - part.Offset();
    }
    return part;
}

void ParsePart(Context& context, ByteCursor part, int depth) {
    Sink& sink = context.sink;
    const auto heading = sink.Group(part.RestRange(), "Body part");
    std::string_view contentType;
    while (const std::optional<SipHeader> header = TakeSipHeader(part)) {
        WriteSipHeader(sink, *header);
        if (header->Is(SipHeaderKind::ContentType)) {
            contentType = Unfold(sink, *header);
        }
    }
    ParseContent(context, contentType, part, depth);
}

void ParseMultipart(Context& context, std::string_view boundary, ByteCursor body, int depth) {
    Sink& sink = context.sink;
    const auto heading = sink.Group(body.RestRange(), "Multipart body");
    sink.Data(TakePart(body, boundary), "Preamble");
    while (!body.AtEnd()) {
        const TextLine line = TakeLine(body);
        sink.Field(line.range, "Boundary", line.text);
        if (DelimiterOf(line.text, boundary) == Delimiter::End) {
            sink.Data(body, "Epilogue");
            return;
        }
        ParsePart(context, TakePart(body, boundary), depth + 1);
    }
    sink.Missing(body.Offset(), "The closing boundary");
}

void WriteOtherBody(Sink& sink, ByteCursor body) {
    if (!sink.WantsDetail()) {
        return;
    }
    const Bytes bytes = body.Rest();
    const auto isControl = [](std::uint8_t byte) { return byte < '\t' || (byte > '\r' && byte < ' '); };
    if (std::any_of(bytes.begin(), bytes.end(), isControl)) {
        sink.Data(body, "Body");
        return;
    }
    const auto heading = sink.Group(body.RestRange(), "Body");
    while (!body.AtEnd()) {
        const TextLine line = TakeLine(body);
        if (const std::string_view text = Trim(line.text); !text.empty()) {
            sink.Line(line.range, text);
        }
    }
}

void ParseContent(Context& context, std::string_view contentType, ByteCursor body, int depth) {
    if (body.AtEnd()) {
        return;
    }
    const std::string_view mediaType = Trim(TakeUntil(contentType, ';'));
    for (const BodyType& type : kBodyTypes) {
        if (EqualsIgnoringCase(mediaType, type.mediaType)) {
            type.parse(context, body);
            return;
        }
    }
    const std::string_view boundary = FindBoundary(contentType);
    if (StartsWithIgnoringCase(mediaType, "multipart/") && !boundary.empty() && depth < kMaxMultipartDepth) {
        ParseMultipart(context, boundary, body, depth);
    } else {
        WriteOtherBody(context.sink, body);
    }
}

}  // namespace

void ParseSipBody(Context& context, std::string_view contentType, ByteCursor body) {
    ParseContent(context, contentType, body, 0);
}

}  // namespace tamsor::decode
