#include "libs/decode/sip/sip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "libs/decode/sip/sip_body.h"
#include "libs/decode/sip/sip_headers.h"

namespace tamsor::decode {
namespace {

constexpr std::string_view kVersionPrefix = "SIP/";
constexpr std::string_view kVersion = "SIP/2.0";
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::size_t kMaxStartLineSize = 8192;
constexpr std::uint32_t kMaxBodySize = 512 << 10;
constexpr auto kNotFound = std::string_view::npos;

struct NamedField {
    std::string_view name;
    FieldId id;
};

constexpr NamedField kMethods[] = {
    {"INVITE", FieldId::SipInvite},
    {"ACK", FieldId::SipAck},
    {"BYE", FieldId::SipBye},
    {"CANCEL", FieldId::SipCancel},
    {"REGISTER", FieldId::SipRegister},
    {"OPTIONS", FieldId::SipOptions},
    {"SUBSCRIBE", FieldId::SipSubscribe},
    {"NOTIFY", FieldId::SipNotify},
    {"PRACK", FieldId::SipPrack},
    {"UPDATE", FieldId::SipUpdate},
    {"REFER", FieldId::SipRefer},
    {"INFO", FieldId::SipInfo},
};

struct RecordedHeader {
    std::string_view name;
    SipHeaderKind kind;
    FieldId id;
};

// Every message must have these.
constexpr RecordedHeader kRecordedHeaders[] = {{"To", SipHeaderKind::To, FieldId::SipTo},
                                               {"From", SipHeaderKind::From, FieldId::SipFrom},
                                               {"Call-ID", SipHeaderKind::CallId, FieldId::SipCallId},
                                               {"CSeq", SipHeaderKind::CSeq, FieldId::SipCSeq}};

// The row of kRecordedHeaders for the kind, or the number of rows for a kind that is not recorded.
constexpr std::size_t RecordedIndex(SipHeaderKind kind) {
    return static_cast<std::size_t>(kind) - static_cast<std::size_t>(kRecordedHeaders[0].kind);
}
constexpr bool AreRecordedInOrder() {
    for (std::size_t index = 0; index < std::size(kRecordedHeaders); ++index) {
        if (RecordedIndex(kRecordedHeaders[index].kind) != index) {
            return false;
        }
    }
    return true;
}
static_assert(AreRecordedInOrder());

struct StartLine {
    bool isResponse = false;
    // The method and the Request-URI, or the status code and the reason phrase.
    std::string_view kind;
    std::string_view subject;
    std::string_view version;
};

// Whether a word starts with the version's name, in any case. Every start line asks it of its first word,
// and that of a request, its method, nearly always differs in the first letter.
[[gnu::always_inline]] inline bool StartsWithVersionPrefix(std::string_view word) {
    constexpr char kLowerCaseBit = 0x20;
    if (word.size() < kVersionPrefix.size() ||
        static_cast<char>(word[0] | kLowerCaseBit) != kVersionPrefix[0] + kLowerCaseBit) {
        return false;
    }
    // Nearly always written as the standard writes it.
    return word.starts_with(kVersionPrefix) || StartsWithIgnoringCase(word, kVersionPrefix);
}

// The first word of a start line, taken as TakeWord takes it. Nearly every one is the version as the
// standard writes it or a method of letters, either followed by a blank, which a word or a chunk of bytes
// tells without a walk. `isToken` is set for a word that is known to be a token, and so no version.
std::string_view TakeFirstWord(std::string_view& line, bool& isToken) {
    constexpr std::string_view kVersionAndBlank = "SIP/2.0 ";
    std::size_t size = 0;
    if (line.starts_with(kVersionAndBlank)) {
        size = kVersion.size();
    } else if (line.size() >= kNameChunk) {
        // Letters, digits and dashes are token characters, and no blank.
        const std::size_t nameSize = LeadingNameSize(line.data());
        if (nameSize != 0 && nameSize < kNameChunk && line[nameSize] == ' ') {
            size = nameSize;
            isToken = true;
        }
    }
    if (size == 0) {
        return TakeWord(line);
    }
    const std::string_view word = line.substr(0, size);
    line.remove_prefix(size);
    return word;
}

std::optional<StartLine> SplitStartLine(std::string_view line) {
    bool isToken = false;
    const std::string_view first = TakeFirstWord(line, isToken);
    if (!isToken && StartsWithVersionPrefix(first)) {
        const std::string_view code = TakeWord(line);
        return StartLine{true, code, Trim(line), first};
    }
    line = Trim(line);
    // Nearly every request line ends in the version as the standard writes it, which is told without a
    // search back over the Request-URI; the version holds no blank, so that is the last one.
    constexpr std::string_view kBlankAndVersion = " SIP/2.0";
    const std::size_t blank = line.size() > kBlankAndVersion.size() && line.ends_with(kBlankAndVersion)
                                  ? line.size() - kBlankAndVersion.size()
                                  : line.rfind(' ');
    if (!(isToken || IsSipToken(first)) || blank == kNotFound ||
        !StartsWithVersionPrefix(line.substr(blank + 1))) {
        return std::nullopt;
    }
    return StartLine{false, first, Trim(line.substr(0, blank)), line.substr(blank + 1)};
}

bool IsKeepAlive(std::string_view text) {
    const auto isFiller = [](char character) {
        return character == '\r' || character == '\n' || character == ' ' || character == '\0';
    };
    return std::all_of(text.begin(), text.end(), isFiller);
}

FieldId MethodField(std::string_view method) {
    for (const NamedField& known : kMethods) {
        if (known.name == method) {
            return known.id;
        }
    }
    return FieldId::SipOtherMethod;
}

// Whether the text holds a blank, a tab or a "<", none of which a Request-URI may hold. Every request
// asks it of a URI of a few dozen bytes, which are looked at eight to a word: a word XORed with one of
// them in every byte holds a zero byte exactly where that one stood.
bool HoldsUriDelimiter(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x8080808080808080;
    const auto holdsZero = [](std::uint64_t word) { return ((word - kOnes) & ~word & kTops) != 0; };
    const auto holdsDelimiter = [&](std::uint64_t word) {
        return holdsZero(word ^ kOnes * ' ') || holdsZero(word ^ kOnes * '\t') ||
               holdsZero(word ^ kOnes * '<');
    };
    const auto wordAt = [&](std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        return word;
    };
    if (text.size() < sizeof(std::uint64_t)) {
        return text.find_first_of(" \t<") != kNotFound;
    }
    for (std::size_t at = 0; at + sizeof(std::uint64_t) < text.size(); at += sizeof(std::uint64_t)) {
        if (holdsDelimiter(wordAt(at))) {
            return true;
        }
    }
    // The last word overlaps those before it, which hold none.
    return holdsDelimiter(wordAt(text.size() - sizeof(std::uint64_t)));
}

void WriteVersion(Sink& sink, const TextLine& line, std::string_view version) {
    if (version == kVersion || EqualsIgnoringCase(version, kVersion)) {
        sink.Field(line.RangeOf(version), "Version", version);
    } else {
        sink.Malformed(line.RangeOf(version), "Unknown version: ", version);
    }
}

void ReadRequestLine(Sink& sink, const TextLine& line, const StartLine& request) {
    sink.Summary(request.kind);
    sink.Record(MethodField(request.kind));
    sink.RecordText(FieldId::SipRequestUri, request.subject);
    const auto heading = sink.Group(line.range, "Request line");
    sink.Field(line.RangeOf(request.kind), "Method", request.kind);
    if (!HoldsUriDelimiter(request.subject)) {
        sink.Field(line.RangeOf(request.subject), "Request-URI", request.subject);
    } else {
        sink.Malformed(line.RangeOf(request.subject), "Invalid Request-URI: ", request.subject);
    }
    WriteVersion(sink, line, request.version);
}

void ReadStatusLine(Sink& sink, const TextLine& line, const StartLine& status) {
    sink.Summary(status.kind, status.subject.empty() ? "" : " ", status.subject);
    sink.Record(FieldId::SipResponse);
    sink.RecordText(FieldId::SipResponseCode, status.kind);
    const auto heading = sink.Group(line.range, "Status line");
    WriteVersion(sink, line, status.version);
    if (status.kind.size() == 3 && ParseDecimal(status.kind)) {
        sink.Field(line.RangeOf(status.kind), "Status code", status.kind);
    } else {
        sink.Malformed(line.RangeOf(status.kind), "Invalid status code: ", status.kind);
    }
    sink.Field(line.RangeOf(status.subject), "Reason phrase", status.subject);
}

bool ReadStartLine(Sink& sink, ByteCursor& message) {
    TextLine line = TakeLine(message);
    while (line.text.empty() && !message.AtEnd()) {
        line = TakeLine(message);
    }
    const std::optional<StartLine> start = SplitStartLine(line.text);
    if (!start) {
        sink.Summary("Malformed");
        sink.Malformed(line.range, "Not a request or status line: ", line.text);
    } else if (start->isResponse) {
        ReadStatusLine(sink, line, *start);
    } else {
        ReadRequestLine(sink, line, *start);
    }
    return start.has_value();
}

struct BodyHeaders {
    std::string_view contentType;
    std::optional<SipHeader> contentLength;
};

BodyHeaders ReadHeaders(Sink& sink, ByteCursor& message) {
    const auto heading = sink.Group({message.Offset(), 0}, "Headers");
    BodyHeaders body;
    std::array<bool, std::size(kRecordedHeaders)> seen{};
    while (const std::optional<SipHeader> header = TakeSipHeader(message)) {
        WriteSipHeader(sink, *header);
        if (header->Is(SipHeaderKind::Other)) {
            continue;
        }
        if (const std::size_t index = RecordedIndex(header->kind); index < seen.size()) {
            if (!seen[index]) {
                seen[index] = true;
                sink.RecordText(kRecordedHeaders[index].id, Unfold(sink, *header));
            }
        } else if (header->Is(SipHeaderKind::ContentType)) {
            body.contentType = Unfold(sink, *header);
        } else if (header->Is(SipHeaderKind::ContentLength) && !body.contentLength) {
            body.contentLength = header;
        }
    }
    // Nearly every message has them all, which one compare of the flags as a word tells.
    static_assert(sizeof seen == sizeof(std::uint32_t));
    constexpr std::uint32_t kAllSeen = 0x01010101;
    if (std::bit_cast<std::uint32_t>(seen) != kAllSeen) {
        for (std::size_t index = 0; index < seen.size(); ++index) {
            if (!seen[index]) {
                sink.Missing(message.Offset(), kRecordedHeaders[index].name);
            }
        }
    }
    return body;
}

// Without a usable Content-Length the body is all that follows the headers.
ByteCursor TakeBody(Sink& sink, ByteCursor& message, const std::optional<SipHeader>& contentLength) {
    const std::optional<std::uint32_t> length =
        contentLength ? ParseDecimal(contentLength->value) : std::nullopt;
    if (contentLength && !length) {
        sink.Malformed(contentLength->line.range, "The Content-Length is not a number");
    } else if (length && !message.Has(*length)) {
        sink.Malformed(message.RestRange(), "The body is shorter than its Content-Length");
    }
    return message.TakeUpTo(length ? *length : message.Remaining());
}

// Whether a line that has not ended yet can still become a start line.
bool MayBecomeStartLine(std::string_view text) {
    const std::string_view first = text.substr(0, text.find(' '));
    return text.size() <= kMaxStartLineSize &&
           (IsSipToken(first) || StartsWithIgnoringCase(first, kVersionPrefix));
}

// The offset behind the empty line that ends the headers.
std::optional<std::size_t> FindHeadersEnd(std::string_view text, std::size_t scanned) {
    constexpr std::size_t kLongestEnd = std::string_view("\n\r\n").size();
    for (std::size_t end = text.find('\n', scanned - std::min(scanned, kLongestEnd)); end != kNotFound;
         end = text.find('\n', end + 1)) {
        const std::string_view next = text.substr(end + 1);
        if (next.starts_with('\n') || next.starts_with(kLineEnds)) {
            return end + 1 + next.find('\n') + 1;
        }
    }
    return std::nullopt;
}

Framing FrameBody(Bytes stream, std::size_t headersEnd) {
    ByteCursor headers(stream.first(headersEnd));
    TakeLine(headers);
    bool hasBody = false;
    while (const std::optional<SipHeader> header = TakeSipHeader(headers)) {
        if (header->Is(SipHeaderKind::ContentLength)) {
            if (const auto length = ParseDecimal(header->value); length && *length <= kMaxBodySize) {
                const std::size_t size = headersEnd + *length;
                return size <= stream.size() ? Framing::Message(size) : Framing::Incomplete(size);
            }
        }
        hasBody = hasBody || header->Is(SipHeaderKind::ContentType);
    }
    // Nothing says where the body ends; the best guess is where the sender paused.
    return Framing::Message(hasBody && !StartsLikeSip(stream.subspan(headersEnd)) ? stream.size()
                                                                                  : headersEnd);
}

}  // namespace

void ParseSip(Context& context, ByteCursor message) {
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(message.RestRange(), "SIP");
    sink.Summary("SIP");
    sink.Record(FieldId::Sip);
    if (IsKeepAlive(message.RestText())) {
        sink.Summary("Keep-alive");
        sink.Line(message.RestRange(), "Keep-alive");
        sink.Record(FieldId::UnrecognisedMessage);
        return;
    }
    const bool isRecognised = ReadStartLine(sink, message);
    const BodyHeaders headers = ReadHeaders(sink, message);
    if (!isRecognised) {
        // Behind the headers, so that a damaged message is still found with its call.
        sink.Record(FieldId::UnrecognisedMessage);
    }
    ParseSipBody(context, headers.contentType, TakeBody(sink, message, headers.contentLength));
    sink.Data(message, "Bytes behind the message");
}

Framing FrameSip(Bytes stream, std::size_t scanned) {
    const std::string_view text = AsText(stream);
    if (const std::size_t start = text.find_first_not_of(kLineEnds); start != 0) {
        return start == kNotFound ? Framing::Message(text.size()) : Framing::Garbage(start);
    }
    const std::size_t lineEnd = text.find('\n');
    if (lineEnd == kNotFound) {
        return MayBecomeStartLine(text) ? Framing::Incomplete() : Framing::Garbage(text.size());
    }
    if (!StartsLikeSip(stream)) {
        // The empty line behind a message that was joined too late is no keep-alive.
        return Framing::Garbage(std::min(text.find_first_not_of(kLineEnds, lineEnd), text.size()));
    }
    const std::optional<std::size_t> headersEnd = FindHeadersEnd(text, scanned);
    return headersEnd ? FrameBody(stream, *headersEnd) : Framing::Incomplete();
}

bool StartsLikeSip(Bytes bytes) {
    // Most payloads fail at their first byte, and are not searched for a line end.
    ByteCursor cursor = ByteCursor(bytes).TakeUpTo(kMaxStartLineSize);
    return IsSipTokenCharacter(static_cast<char>(cursor.Peek())) && SplitStartLine(TakeLine(cursor).text);
}

bool MayBeSip(Bytes datagram) {
    const std::string_view text = AsText(datagram);
    // A response starts with the version, which is found without a search.
    return IsKeepAlive(text) || text.starts_with(kVersionPrefix) || text.find(kVersionPrefix) != kNotFound ||
           StartsLikeSip(datagram);
}

}  // namespace tamsor::decode
