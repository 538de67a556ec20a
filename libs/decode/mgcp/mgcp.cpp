#include "libs/decode/mgcp/mgcp.h"

#include <bitset>
#include <optional>

#include "libs/decode/sip/sdp.h"
#include "libs/decode/text_scan.h"

namespace tamsor::decode {
namespace {

constexpr auto kNotFound = std::string_view::npos;
constexpr std::size_t kMaxParameterLines = 256;

struct Verb {
    std::string_view name;
    std::string_view meaning;
    FieldId id;
};

constexpr Verb kVerbs[] = {
    {"EPCF", "EndpointConfiguration", FieldId::MgcpEpcf}, {"CRCX", "CreateConnection", FieldId::MgcpCrcx},
    {"MDCX", "ModifyConnection", FieldId::MgcpMdcx},      {"DLCX", "DeleteConnection", FieldId::MgcpDlcx},
    {"RQNT", "NotificationRequest", FieldId::MgcpRqnt},   {"NTFY", "Notify", FieldId::MgcpNtfy},
    {"AUEP", "AuditEndpoint", FieldId::MgcpAuep},         {"AUCX", "AuditConnection", FieldId::MgcpAucx},
    {"RSIP", "RestartInProgress", FieldId::MgcpRsip},     {"MESG", "Message", FieldId::MgcpOtherVerb},
};

struct Parameter {
    std::string_view code;
    std::string_view name;
    std::optional<FieldId> id;
};

// Codes are case-insensitive; the ids are those the call tracking reads.
constexpr Parameter kParameters[] = {
    {"B", "BearerInformation", {}},
    {"C", "CallId", FieldId::MgcpCallId},
    {"I", "ConnectionIdentifier", FieldId::MgcpConnectionId},
    {"I2", "SecondConnectionID", FieldId::MgcpSecondConnectionId},
    {"N", "NotifiedEntity", {}},
    {"X", "RequestIdentifier", {}},
    {"L", "LocalConnectionOptions", {}},
    {"M", "ConnectionMode", {}},
    {"R", "RequestedEvents", {}},
    {"S", "SignalRequests", {}},
    {"D", "DigitMap", {}},
    {"O", "ObservedEvents", {}},
    {"P", "ConnectionParameters", {}},
    {"E", "ReasonCode", {}},
    {"Z", "SpecificEndpointID", FieldId::MgcpSecondEndpointId},
    {"Z2", "SecondEndpointID", FieldId::MgcpThirdEndpointId},
    {"F", "RequestedInfo", {}},
    {"Q", "QuarantineHandling", {}},
    {"T", "DetectEvents", {}},
    {"RM", "RestartMethod", {}},
    {"RD", "RestartDelay", {}},
    {"A", "Capabilities", {}},
    {"ES", "EventStates", {}},
    {"PL", "PackageList", {}},
    {"MD", "MaxMGCPDatagram", {}},
};

// What the first digit of a response code says.
constexpr ValueName kResponseClasses[] = {
    {0, "Response acknowledgement"}, {1, "Provisional response"}, {2, "Success"},
    {4, "Transient error"},          {5, "Permanent error"},      {8, "Package-specific response"},
};

const Verb* FindVerb(std::string_view name) {
    for (const Verb& verb : kVerbs) {
        if (EqualsIgnoringCase(verb.name, name)) {
            return &verb;
        }
    }
    return nullptr;
}

const Parameter* FindParameter(std::string_view code) {
    for (const Parameter& parameter : kParameters) {
        if (EqualsIgnoringCase(parameter.code, code)) {
            return &parameter;
        }
    }
    return nullptr;
}

bool IsResponseCode(std::string_view word) {
    return word.size() == 3 && ParseDecimal(word).has_value();
}

// A line of "." alone ends a message that others follow.
bool IsSeparator(std::string_view line) {
    return Trim(line) == ".";
}

bool IsTransactionId(std::string_view word) {
    return !word.empty() && ParseDecimal(word).has_value();
}

// A command line ("CRCX 1204 aaln/1@gw MGCP 1.0") or a response line ("200 1204 OK").
bool IsStartLine(std::string_view line) {
    const std::string_view first = TakeWord(line);
    const bool isVerb =
        FindVerb(first) != nullptr || (first.size() == 4 && (first[0] == 'X' || first[0] == 'x'));
    return (isVerb || IsResponseCode(first)) && IsTransactionId(TakeWord(line));
}

// The longest first line worth waiting for.
constexpr std::size_t kMaxStartLineSize = 512;

class MgcpParser {
public:
    explicit MgcpParser(Sink& sink) : sink_(sink) {}

    // Returns what follows the message in the datagram.
    ByteCursor Parse(ByteCursor message) {
        TextLine line = TakeLine(message);
        while (Trim(line.text).empty() && !message.AtEnd()) {
            line = TakeLine(message);
        }
        if (!ReadFirstLine(line)) {
            sink_.Record(FieldId::UnrecognisedMessage);
        }
        if (IsSeparator(line.text)) {
            return message;
        }
        bool ended = false;
        ReadParameters(message, ended);
        if (ended) {
            return message;
        }
        return ReadBody(message);
    }

private:
    bool ReadFirstLine(const TextLine& line) {
        std::string_view rest = line.text;
        const std::string_view first = TakeWord(rest);
        if (IsResponseCode(first)) {
            ReadResponseLine(line, first, rest);
            return true;
        }
        const Verb* const verb = FindVerb(first);
        // Extension verbs start with X.
        if (verb == nullptr && !(first.size() == 4 && (first[0] == 'X' || first[0] == 'x'))) {
            sink_.Summary("Malformed");
            sink_.Malformed(line.range, "Not a command or response line: ", line.text);
            return false;
        }
        ReadCommandLine(line, verb, first, rest);
        return true;
    }

    void ReadCommandLine(const TextLine& line, const Verb* verb, std::string_view name,
                         std::string_view rest) {
        const std::string_view transaction = TakeWord(rest);
        const std::string_view endpoint = TakeWord(rest);
        const std::string_view protocol = TakeWord(rest);
        const std::string_view version = TakeWord(rest);
        sink_.Summary(name);
        sink_.Record(verb != nullptr ? verb->id : FieldId::MgcpOtherVerb);
        sink_.RecordText(FieldId::MgcpTransactionId, transaction);
        sink_.RecordText(FieldId::MgcpEndpointId, endpoint);
        const auto heading = sink_.Group(line.range, "Command line");
        sink_.Field(line.RangeOf(name), "Verb", name, " (", verb != nullptr ? verb->meaning : "Extension",
                    ")");
        WriteTransaction(line, transaction);
        if (endpoint.empty()) {
            sink_.Missing(line.range.End(), "Endpoint");
        } else {
            sink_.Field(line.RangeOf(endpoint), "Endpoint", endpoint);
        }
        if (EqualsIgnoringCase(protocol, "MGCP") && !version.empty()) {
            sink_.Field(line.RangeOf(protocol), "Version", protocol, " ", version);
        } else {
            sink_.Malformed(line.range, "No protocol version");
        }
    }

    void ReadResponseLine(const TextLine& line, std::string_view code, std::string_view rest) {
        const std::string_view transaction = TakeWord(rest);
        const std::string_view reason = Trim(rest);
        sink_.Summary(code, reason.empty() ? "" : " ", reason);
        sink_.Record(FieldId::MgcpResponse);
        sink_.RecordText(FieldId::MgcpResponseCode, code);
        sink_.RecordText(FieldId::MgcpTransactionId, transaction);
        const auto heading = sink_.Group(line.range, "Response line");
        sink_.Field(line.RangeOf(code), "Response code", code, " (",
                    NameOf(kResponseClasses, static_cast<std::uint32_t>(code[0] - '0')), ")");
        WriteTransaction(line, transaction);
        if (!reason.empty()) {
            sink_.Field(line.RangeOf(reason), "Response string", reason);
        }
    }

    void WriteTransaction(const TextLine& line, std::string_view transaction) {
        if (transaction.empty()) {
            sink_.Missing(line.range.End(), "Transaction ID");
        } else if (ParseDecimal(transaction) && transaction.size() <= 9) {
            sink_.Field(line.RangeOf(transaction), "Transaction ID", transaction);
        } else {
            sink_.Malformed(line.RangeOf(transaction), "Invalid transaction ID: ", transaction);
        }
    }

    void ReadParameters(ByteCursor& message, bool& ended) {
        if (message.AtEnd()) {
            return;
        }
        const auto heading = sink_.Group({message.Offset(), 0}, "Parameters");
        for (std::size_t count = 0; !message.AtEnd(); ++count) {
            const TextLine line = TakeLine(message);
            if (Trim(line.text).empty()) {
                return;
            }
            if (IsSeparator(line.text)) {
                ended = true;
                return;
            }
            if (count < kMaxParameterLines) {
                ReadParameter(line);
            } else if (count == kMaxParameterLines) {
                sink_.Malformed(line.range, "Too many parameter lines");
            }
        }
    }

    void ReadParameter(const TextLine& line) {
        const std::size_t colon = line.text.find(':');
        if (colon == kNotFound) {
            sink_.Malformed(line.range, "Not a parameter line: ", line.text);
            return;
        }
        const std::string_view code = Trim(line.text.substr(0, colon));
        const std::string_view value = Trim(line.text.substr(colon + 1));
        const Parameter* const parameter = FindParameter(code);
        if (parameter == nullptr) {
            sink_.Field(line.range, code, value);
            return;
        }
        sink_.Line(line.range, parameter->name, " (", code, "): ", value);
        if (parameter->id && !seen_.test(static_cast<std::uint8_t>(*parameter->id))) {
            seen_.set(static_cast<std::uint8_t>(*parameter->id));
            sink_.RecordText(*parameter->id, value);
        }
    }

    // The session description runs to the end, or to the line that starts the next message.
    ByteCursor ReadBody(ByteCursor& message) {
        ByteCursor body = message;
        ByteCursor end = message;
        ByteCursor rest;
        bool piggybacked = false;
        while (!end.AtEnd()) {
            const std::size_t start = end.Offset();
            if (IsSeparator(TakeLine(end).text)) {
                body = message.Take(start - message.Offset());
                rest = end;
                piggybacked = true;
                break;
            }
        }
        if (!piggybacked) {
            body = message.Take(message.Remaining());
        }
        if (body.RestText().find_first_not_of("\r\n \t") != kNotFound) {
            ParseSdp(sink_, body, SdpRecords::AddressBeforePort);
        }
        return rest;
    }

    Sink& sink_;
    // Which of the recorded parameters were met, by field id; only the first of each counts.
    std::bitset<256> seen_;
};

// Where the first message of a stream ends. Nothing in a message gives its length: its parameters end at
// an empty line, and a session description behind that runs to the next command or response line, or
// else to where the sender paused.
Framing FrameStream(Bytes stream) {
    const std::string_view text = AsText(stream);
    const std::size_t start = text.find_first_not_of("\r\n");
    if (start != 0) {
        return Framing::Garbage(start == kNotFound ? text.size() : start);
    }
    ByteCursor cursor(stream);
    const TextLine first = TakeLine(cursor);
    if (cursor.AtEnd() && !text.ends_with('\n')) {
        return text.size() <= kMaxStartLineSize ? Framing::Incomplete() : Framing::Garbage(text.size());
    }
    if (!IsStartLine(first.text)) {
        // Up to the next line that starts a message.
        while (!cursor.AtEnd()) {
            const std::size_t offset = cursor.Offset();
            if (IsStartLine(TakeLine(cursor).text)) {
                return Framing::Garbage(offset);
            }
        }
        return Framing::Garbage(text.size());
    }
    bool isInBody = false;
    while (!cursor.AtEnd()) {
        const std::size_t offset = cursor.Offset();
        const TextLine line = TakeLine(cursor);
        if (cursor.AtEnd() && !text.ends_with('\n')) {
            // The rest of the line is still to come.
            return Framing::Incomplete();
        }
        if (IsStartLine(line.text)) {
            return Framing::Message(offset);
        }
        if (!isInBody && Trim(line.text).empty()) {
            const std::string_view rest = cursor.RestText();
            if (rest.size() < 2 && std::string_view("v=").starts_with(rest) && !rest.empty()) {
                return Framing::Incomplete();
            }
            if (!rest.starts_with("v=")) {
                return Framing::Message(cursor.Offset());
            }
            isInBody = true;
        }
    }
    return Framing::Message(text.size());
}

}  // namespace

Framing FrameMgcp(Bytes stream, std::size_t) {
    return FrameStream(stream);
}

void ParseMgcp(Context& context, ByteCursor message) {
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(message.RestRange(), "MGCP");
    sink.Summary("MGCP");
    sink.Record(FieldId::Mgcp);
    const ByteCursor rest = MgcpParser(sink).Parse(message);
    if (rest.Ok() && rest.RestText().find_first_not_of("\r\n \t") != kNotFound) {
        sink.Line(rest.RestRange(), "Piggybacked message (", rest.Remaining(), " bytes)");
        context.QueueFollowUp(rest.Rest());
    }
}

}  // namespace tamsor::decode
