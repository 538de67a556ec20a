/*
 * Decodes an ISUP message onto a sink, either from its circuit identification code on or, in a SIP
 * body, from the message type on. The type and the variant choose a format that drives the rest:
 * fixed parameters are taken in table order, then a row of one-octet pointers leads to the
 * variable parameters and the optional part. The cursor stays at the first pointer while they are
 * followed, as each target is counted from there. Parameters of all three sorts end in one writer,
 * which hands their content to the parameter decoders.
 */
#include <algorithm>
#include <optional>

#include "libs/decode/ss7/isup_parameters.h"
#include "libs/decode/ss7/user_parts.h"

namespace tamsor::decode {
namespace {

// The room in a format, not a count: ITU's IAM fills all four places, the other formats leave
// zeros behind their entries.
constexpr std::size_t kMaxFixed = 4;
// ANSI's IAM and type 0x2B need both places.
constexpr std::size_t kMaxVariable = 2;
constexpr int kMaxOptional = 64;

// Q.763's message types; the ANSI ones above 0xE0.
constexpr ValueName kMessageTypes[] = {
    {0x01, "IAM"}, {0x02, "SAM"},  {0x03, "INR"},  {0x04, "INF"}, {0x05, "COT"},  {0x06, "ACM"},
    {0x07, "CON"}, {0x08, "FOT"},  {0x09, "ANM"},  {0x0C, "REL"}, {0x0D, "SUS"},  {0x0E, "RES"},
    {0x10, "RLC"}, {0x11, "CCR"},  {0x12, "RSC"},  {0x13, "BLO"}, {0x14, "UBL"},  {0x15, "BLA"},
    {0x16, "UBA"}, {0x17, "GRS"},  {0x18, "CGB"},  {0x19, "CGU"}, {0x1A, "CGBA"}, {0x1B, "CGUA"},
    {0x1C, "CMR"}, {0x1D, "CMC"},  {0x1E, "CMRJ"}, {0x1F, "FAR"}, {0x20, "FAA"},  {0x21, "FRJ"},
    {0x24, "LPA"}, {0x28, "PAM"},  {0x29, "GRA"},  {0x2A, "CQM"}, {0x2B, "CQR"},  {0x2C, "CPG"},
    {0x2D, "USR"}, {0x2E, "UCIC"}, {0x2F, "CFN"},  {0x30, "OLM"}, {0x31, "CRG"},  {0x32, "NRM"},
    {0x33, "FAC"}, {0x34, "UPT"},  {0x35, "UPA"},  {0x36, "IDR"}, {0x37, "IRS"},  {0x38, "SGM"},
    {0xE9, "CRA"}, {0xEA, "CRM"},  {0xEB, "CVR"},  {0xEC, "CVT"}, {0xED, "EXM"},
};

// What a message holds: mandatory parameters of fixed length, then pointers to the variable ones,
// then, if it may have them, the pointer to the optional part.
struct MessageFormat {
    std::uint8_t type;
    // A length of zero ends the list, so no fixed parameter can be given that length.
    std::pair<std::uint8_t, std::uint8_t> fixed[kMaxFixed] = {};  // code, length
    // A code of zero ends the list.
    std::uint8_t variable[kMaxVariable] = {};
    // A row that says nothing here, such as that of 0x0C, expects one more pointer behind those of
    // its variable parameters.
    bool hasOptional = true;
};

// A row with no parameters and false, such as that of 0x13, allows nothing behind the message
// type. A type without a row, such as 0x09, is read as a lone pointer to the optional part
// instead.
constexpr MessageFormat kFormats[] = {
    {0x01,
     {{kNatureOfConnection, 1}, {kForwardCall, 2}, {kCallingCategory, 1}, {kTransmissionMedium, 1}},
     {kCalledNumber}},
    {0x02, {}, {kSubsequentNumber}},
    {0x03, {{kInformationRequest, 2}}},
    {0x04, {{kInformation, 2}}},
    {0x05, {{kContinuity, 1}}, {}, false},
    {0x06, {{kBackwardCall, 2}}},
    {0x07, {{kBackwardCall, 2}}},
    {0x0C, {}, {kCause}},
    {0x0D, {{kSuspendResume, 1}}},
    {0x0E, {{kSuspendResume, 1}}},
    {0x11, {}, {}, false},
    {0x12, {}, {}, false},
    {0x13, {}, {}, false},
    {0x14, {}, {}, false},
    {0x15, {}, {}, false},
    {0x16, {}, {}, false},
    {0x17, {}, {kRangeAndStatus}},
    {0x18, {{kCircuitGroupSupervision, 1}}, {kRangeAndStatus}, false},
    {0x19, {{kCircuitGroupSupervision, 1}}, {kRangeAndStatus}, false},
    {0x1A, {{kCircuitGroupSupervision, 1}}, {kRangeAndStatus}, false},
    {0x1B, {{kCircuitGroupSupervision, 1}}, {kRangeAndStatus}, false},
    {0x24, {}, {}, false},
    {0x29, {}, {kRangeAndStatus}},
    {0x2A, {}, {kRangeAndStatus}, false},
    {0x2B, {}, {kRangeAndStatus, kCircuitState}, false},
    {0x2C, {{kEventInformation, 1}}},
    {0x2D, {}, {kUserToUser}},
    {0x2E, {}, {}, false},
    {0x2F, {}, {kCause}},
};

// ANSI's IAM has no transmission medium and carries the user service information first.
constexpr MessageFormat kAnsiIam{0x01,
                                 {{kNatureOfConnection, 1}, {kForwardCall, 2}, {kCallingCategory, 1}},
                                 {kUserServiceInformation, kCalledNumber}};

// Messages without a format of their own have only the optional part.
constexpr MessageFormat kOnlyOptional{0};
// PAM passes a message along, and what that is is not known here.
constexpr std::uint8_t kPassAlong = 0x28;

const MessageFormat& FormatOf(std::uint8_t type, Ss7Variant variant) {
    // Asked before the table, whose row for 0x01 is ITU's: that one takes five fixed octets and
    // two pointers, where ANSI has four octets and three pointers.
    if (type == 0x01 && variant == Ss7Variant::Ansi) {
        return kAnsiIam;
    }
    const auto found = std::ranges::find(kFormats, type, &MessageFormat::type);
    return found != std::end(kFormats) ? *found : kOnlyOptional;
}

// The range also covers the length octet, and the code if there is one; the content is the value
// alone. Empty content stops here, so the decoders may read a first octet without asking for it.
void WriteParameter(Sink& sink, std::uint8_t code, ByteCursor content, ByteRange range) {
    const auto group = sink.Group(range, IsupParameterName(code));
    if (content.AtEnd()) {
        sink.Line(range, "Empty");
        return;
    }
    DescribeIsupParameter(sink, code, content);
}

// A pointer counts from its own octet.
bool FollowPointer(Sink& sink, ByteCursor message, std::size_t pointerIndex, ByteCursor& target) {
    // The caller must have made sure that the pointer's octet is there, as it is read by index.
    const Bytes rest = message.Rest();
    const std::uint8_t pointer = rest[pointerIndex];
    // Zero stands for an absent part, which the caller reports. With ten octets left, a pointer of
    // 8 at index 1 reaches index 9, the last octet; a pointer of 9 would reach index 10 and is
    // refused.
    if (pointer == 0 || pointerIndex + pointer >= rest.size()) {
        if (pointer != 0) {
            sink.Malformed(message.Next(pointerIndex + 1), "A pointer points past the end of the message");
        }
        return false;
    }
    target = message;
    target.Skip(pointerIndex + pointer);
    return true;
}

void ReadOptional(Sink& sink, ByteCursor optional) {
    for (int count = 0; count < kMaxOptional && !optional.AtEnd(); ++count) {
        const std::size_t start = optional.Offset();
        const std::uint8_t code = optional.U8();
        // The end marker is a single octet without a length, so it is told before a length is
        // read.
        if (code == kEndOfOptional) {
            sink.Line(optional.Last(1), "End of optional parameters");
            return;
        }
        const std::uint8_t length = optional.U8();
        // Either the length octet or part of the content is missing. The next parameter can't be
        // found without them, so reading ends, and the range runs from the code to the end.
        if (!optional.Ok() || !optional.Has(length)) {
            sink.Malformed(ByteRange{start, optional.Offset() - start + optional.Remaining()},
                           IsupParameterName(code), " is cut short");
            return;
        }
        const ByteCursor content = optional.Take(length);
        WriteParameter(sink, code, content, optional.Since(start));
    }
    // Octets are left only when the loop has used up its count.
    if (!optional.AtEnd()) {
        sink.Data(optional, "Further parameters");
    }
}

void ReadParameters(Sink& sink, ByteCursor message, std::uint8_t type, Ss7Variant variant) {
    if (type == kPassAlong) {
        sink.Data(message, "Passed-along message");
        return;
    }
    const MessageFormat& format = FormatOf(type, variant);
    // Fixed parameters carry neither code nor length in the message; both come from the format,
    // and their order is that of the octets.
    for (const auto& [code, length] : format.fixed) {
        if (length == 0) {
            break;
        }
        if (!sink.Need(message, length, IsupParameterName(code))) {
            return;
        }
        const ByteCursor content = message.Take(length);
        WriteParameter(sink, code, content, message.Last(length));
    }
    // One octet for each pointer: ITU's IAM has two, for the called number and the optional part.
    const std::size_t pointers =
        std::ranges::count_if(format.variable, [](std::uint8_t code) { return code != 0; }) +
        (format.hasOptional ? 1 : 0);
    if (pointers == 0) {
        sink.Data(message, "Unexpected data");
        return;
    }
    // All pointers are asked for at once, which lets FollowPointer read any of them by index.
    if (!sink.Need(message, pointers, "The parameter pointers")) {
        return;
    }
    std::size_t index = 0;
    for (const std::uint8_t code : format.variable) {
        if (code == 0) {
            break;
        }
        ByteCursor target;
        sink.Line(ByteRange{message.Offset() + index, 1}, "Pointer to ", IsupParameterName(code), ": ",
                  message.Peek(index));
        if (FollowPointer(sink, message, index, target)) {
            const std::size_t start = target.Offset();
            const std::uint8_t length = target.U8();
            // A parameter that is cut short is still described as far as it goes. The others are
            // found through their own pointers, so the loop carries on.
            if (!target.Has(length)) {
                sink.Malformed(target.RestRange(), IsupParameterName(code), " is cut short");
            }
            const ByteCursor content = target.TakeUpTo(length);
            WriteParameter(sink, code, content, target.Since(start));
        } else {
            sink.Missing(message.Offset() + index, IsupParameterName(code));
        }
        ++index;
    }
    // The index now stands behind the variable pointers, which is where the optional part's
    // pointer lies.
    if (format.hasOptional) {
        ByteCursor optional;
        if (FollowPointer(sink, message, index, optional)) {
            const auto group = sink.Group(optional.RestRange(), "Optional parameters");
            ReadOptional(sink, optional);
        } else {
            sink.Line(ByteRange{message.Offset() + index, 1}, "No optional parameters");
        }
    }
}

// From the message type on. A message in a SIP body has no circuit and adds nothing to the summary.
void ReadMessage(Sink& sink, ByteCursor& message, Ss7Variant variant, std::optional<std::uint16_t> circuit) {
    if (!sink.Need(message, 1, "Message type")) {
        // A message with a circuit gets its summary even when it ends before the type.
        if (circuit) {
            sink.Summary("ISUP");
        }
        return;
    }
    const std::uint8_t type = message.U8();
    sink.Field(message.Last(1), "Message type", NameOf(kMessageTypes, type), " (", type, ")");
    sink.Record(FieldId::IsupMessageType, type);
    if (circuit) {
        sink.Record(FieldId::IsupCircuit, *circuit);
        sink.Summary("ISUP->", NameOf(kMessageTypes, type));
    }
    ReadParameters(sink, message, type, variant);
}

}  // namespace

void ParseIsup(Sink& sink, ByteCursor message, Ss7Variant variant) {
    const auto heading = sink.ApplicationProtocol(message.RestRange(), "ISUP");
    if (!sink.Need(message, 2, "Circuit identification code")) {
        sink.Summary("ISUP");
        return;
    }
    // The code is sent low octet first, with 14 bits in ANSI and 12 in ITU. The octets 05 10 make
    // 0x1005, which is circuit 4101 in ANSI and 5 in ITU, where the upper four bits are dropped.
    const std::uint16_t mask = variant == Ss7Variant::Ansi ? 0x3FFF : 0x0FFF;
    const std::uint16_t circuit = message.U16Le() & mask;
    sink.Field(message.Last(2), "CIC", circuit);
    ReadMessage(sink, message, variant, circuit);
}

// The body starts at the message type and is always read in the ITU variant, so an IAM here has
// the transmission medium.
void ParseIsupBody(Context& context, ByteCursor body) {
    const auto heading = context.sink.Protocol(body.RestRange(), "ISUP");
    ReadMessage(context.sink, body, Ss7Variant::Itu, std::nullopt);
}

}  // namespace tamsor::decode
