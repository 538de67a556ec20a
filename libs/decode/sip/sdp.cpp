#include "libs/decode/sip/sdp.h"

#include <algorithm>
#include <optional>

#include "libs/decode/text_scan.h"

namespace tamsor::decode {
namespace {

constexpr ValueName kLineNames[] = {
    {'v', "Version"},        {'o', "Origin"},       {'s', "Session name"},
    {'i', "Information"},    {'u', "URI"},          {'e', "E-mail address"},
    {'p', "Phone number"},   {'c', "Connection"},   {'b', "Bandwidth"},
    {'t', "Time"},           {'r', "Repeat times"}, {'z', "Time zones"},
    {'k', "Encryption key"}, {'a', "Attribute"},    {'m', "Media"},
};

// The payload-type slot of each encoding name; 129 to 132 stand for the four rates of G.726 as RFC 3551
// packs them, 133 to 136 for the same rates packed as ITU-T I.366.2 does.
constexpr ValueName kEncodings[] = {
    {0, "PCMU"},
    {8, "PCMA"},
    {18, "G729"},
    {18, "G729A"},
    {18, "G729B"},
    {18, "G729AB"},
    {18, "G.729"},
    {18, "G.729A"},
    {18, "G.729B"},
    {2, "G721"},
    {3, "GSM"},
    {4, "G723"},
    {4, "G723.1"},
    {4, "G.723.1"},
    {5, "DVI4"},
    {7, "LPC"},
    {9, "G722"},
    {11, "L16"},
    {12, "QCELP"},
    {14, "MPA"},
    {15, "G728"},
    {25, "CelB"},
    {26, "JPEG"},
    {31, "H261"},
    {32, "MPV"},
    {33, "MP2T"},
    {34, "H263"},
    {129, "G726-40"},
    {130, "G726-32"},
    {131, "G726-24"},
    {132, "G726-16"},
    {133, "AAL2-G726-40"},
    {134, "AAL2-G726-32"},
    {135, "AAL2-G726-24"},
    {136, "AAL2-G726-16"},
};

struct SdpLine {
    TextLine line;
    // The letter before the "=", or 0 when the line has no such start.
    char type = 0;
    std::string_view value;
};

// Every line of every description passes here.
[[gnu::always_inline]] inline SdpLine TakeSdpLine(ByteCursor& cursor) {
    const TextLine line = TakeLine(cursor);
    const std::string_view text = Trim(line.text);
    if (text.size() < 2 || text[1] != '=') {
        return {line, 0, text};
    }
    return {line, text[0], Trim(text.substr(2))};
}

// The type of the line as TakeSdpLine reads it. Behind the letter stands "=", which no trimming at
// the end can take away, so only the blanks in front need to go.
char LineType(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && IsWhiteSpace(line[start])) {
        ++start;
    }
    return line.size() - start >= 2 && line[start + 1] == '=' ? line[start] : 0;
}

// The first line and those behind it, up to the next media or session description.
ByteCursor TakeSection(ByteCursor& text) {
    ByteCursor end = text;
    TakeLine(end);
    for (ByteCursor ahead = end; !ahead.AtEnd(); end = ahead) {
        if (const char type = LineType(TakeLine(ahead).text); type == 'm' || type == 'v') {
            break;
        }
    }
    return text.Take(end.Offset() - text.Offset());
}

struct Connection {
    std::string_view addressType;
    std::string_view address;
};

// "IN IP4 10.0.0.1"
Connection SplitConnection(std::string_view value) {
    TakeWord(value);
    const std::string_view addressType = TakeWord(value);
    std::string_view address = TakeWord(value);
    // A multicast address is followed by its time to live.
    return {addressType, TakeUntil(address, '/')};
}

std::optional<Connection> FindConnection(ByteCursor section) {
    while (!section.AtEnd()) {
        if (const SdpLine line = TakeSdpLine(section); line.type == 'c') {
            return SplitConnection(line.value);
        }
    }
    return std::nullopt;
}

class SdpParser {
public:
    SdpParser(Sink& sink, SdpRecords records) : sink_(sink), records_(records) {}

    // Without decode lines, and with the records in the order of the lines, the sections change
    // nothing: the lines are read in one pass.
    bool ReadsInOnePass() const { return !sink_.WantsDetail() && records_ == SdpRecords::AsWritten; }

    void ReadSection(ByteCursor section) {
        ByteCursor first = section;
        const char type = LineType(TakeLine(first).text);
        // Only addresses recorded ahead of their ports need the connection before the lines.
        const std::optional<Connection> connection =
            records_ == SdpRecords::AddressBeforePort ? FindConnection(section) : std::nullopt;
        if (type != 'm') {
            sessionConnection_ = connection;
            ReadLines(section);
            return;
        }
        if (records_ == SdpRecords::AddressBeforePort && (connection || sessionConnection_)) {
            RecordAddress(connection ? *connection : *sessionConnection_);
        }
        const auto heading = sink_.Group(section.RestRange(), "Media description");
        ReadLines(section);
    }

    void ReadLines(ByteCursor section) {
        while (!section.AtEnd()) {
            const SdpLine line = TakeSdpLine(section);
            if (line.type == 0) {
                if (line.value.find_first_not_of('\0') != std::string_view::npos) {
                    sink_.Malformed(line.line.range, "Not an SDP line: ", line.value);
                }
                continue;
            }
            if (sink_.WantsDetail()) {
                const std::string_view name = NameOf(kLineNames, static_cast<std::uint8_t>(line.type));
                sink_.Line(line.line.range, name, " (", std::string_view(&line.type, 1), "): ", line.value);
            }
            if (line.type == 'c' && records_ == SdpRecords::AsWritten) {
                RecordAddress(SplitConnection(line.value));
            } else if (line.type == 'm') {
                RecordPort(line.value);
            } else if (line.type == 'a') {
                RecordMapping(line.value);
            }
        }
    }

private:
    void RecordAddress(const Connection& connection) {
        if (!connection.address.empty()) {
            const bool isIpv6 = EqualsIgnoringCase(connection.addressType, "IP6");
            sink_.RecordText(isIpv6 ? FieldId::MediaAddressIpv6 : FieldId::MediaAddress, connection.address);
        }
    }

    // "audio 49170 RTP/AVP 0 101"
    void RecordPort(std::string_view media) {
        const bool isFax = EqualsIgnoringCase(TakeWord(media), "image") && records_ == SdpRecords::AsWritten;
        const std::string_view port = TakeWord(media);
        const FieldId faxId =
            StartsWithIgnoringCase(TakeWord(media), "tcp") ? FieldId::FaxPortTcp : FieldId::FaxPortUdp;
        sink_.RecordText(isFax ? faxId : FieldId::MediaPort, port);
    }

    void RecordMapping(std::string_view attribute) { RecordSdpPayloadMapping(sink_, attribute); }

    Sink& sink_;
    const SdpRecords records_;
    std::optional<Connection> sessionConnection_;
};

}  // namespace

void RecordSdpPayloadMapping(Sink& sink, std::string_view attribute) {
    if (!EqualsIgnoringCase(TakeUntil(attribute, ':'), "rtpmap")) {
        return;
    }
    const std::string_view payloadType = TakeWord(attribute);
    const std::string_view name = Trim(TakeUntil(attribute, '/'));
    if (payloadType.empty() || name.empty()) {
        return;
    }
    const auto* encoding = std::ranges::find_if(
        kEncodings, [&](const ValueName& known) { return EqualsIgnoringCase(known.name, name); });
    // An encoding without a slot still tells the clock that its timestamps count in.
    sink.RecordText(FieldId::MappedPayloadType, payloadType);
    sink.Record(FieldId::MappedEncoding,
                encoding == std::end(kEncodings) ? kUnlistedEncoding : encoding->value);
    sink.RecordText(FieldId::MappedClockRate, attribute.empty() ? "8000" : TakeUntil(attribute, '/'));
}

void ParseSdp(Sink& sink, ByteCursor text, SdpRecords records) {
    const auto heading = sink.Protocol(text.RestRange(), "SDP");
    SdpParser parser(sink, records);
    if (parser.ReadsInOnePass()) {
        if (text.Ok()) {
            parser.ReadLines(text);
        }
        return;
    }
    while (text.Ok() && !text.AtEnd()) {
        parser.ReadSection(TakeSection(text));
    }
}

}  // namespace tamsor::decode
