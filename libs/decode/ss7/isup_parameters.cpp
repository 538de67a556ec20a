/*
 * Names ISUP parameters and turns their content into readable fields. The parameter's code picks a
 * decoder: numbers have leading indicator octets and then packed digits, while sets of flags are
 * given as masks and name tables to a shared octet reader. Codes without a decoder are shown as
 * plain data under their name. Besides the text, the digits of numbers and the release cause are
 * recorded on the sink. Content must hold at least one octet, since some decoders read the first
 * one without asking.
 */
#include "libs/decode/ss7/isup_parameters.h"

#include "libs/decode/octet_fields.h"
#include "libs/decode/q931/cause.h"

namespace tamsor::decode {
namespace {

// This names more codes than are decoded. An entry here only gives a parameter its heading; for
// its content to be told apart it also needs a case in DescribeIsupParameter.
constexpr ValueName kParameterNames[] = {
    {0x01, "Call reference"},
    {kTransmissionMedium, "Transmission medium requirement"},
    {0x03, "Access transport"},
    {kCalledNumber, "Called party number"},
    {kSubsequentNumber, "Subsequent number"},
    {kNatureOfConnection, "Nature of connection indicators"},
    {kForwardCall, "Forward call indicators"},
    {0x08, "Optional forward call indicators"},
    {kCallingCategory, "Calling party's category"},
    {kCallingNumber, "Calling party number"},
    {0x0B, "Redirecting number"},
    {0x0C, "Redirection number"},
    {0x0D, "Connection request"},
    {kInformationRequest, "Information request indicators"},
    {kInformation, "Information indicators"},
    {kContinuity, "Continuity indicators"},
    {kBackwardCall, "Backward call indicators"},
    {kCause, "Cause indicators"},
    {0x13, "Redirection information"},
    {kCircuitGroupSupervision, "Circuit group supervision message type"},
    {kRangeAndStatus, "Range and status"},
    {0x18, "Facility indicator"},
    {0x1A, "Closed user group interlock code"},
    {kUserServiceInformation, "User service information"},
    {0x1E, "Signalling point code"},
    {kUserToUser, "User-to-user information"},
    {0x21, "Connected number"},
    {kSuspendResume, "Suspend/resume indicators"},
    {0x23, "Transit network selection"},
    {kEventInformation, "Event information"},
    {0x25, "Circuit assignment map"},
    {kCircuitState, "Circuit state indicator"},
    {0x27, "Automatic congestion level"},
    {0x28, "Original called number"},
    {0x29, "Optional backward call indicators"},
    {0x2A, "User-to-user indicators"},
    {0x2B, "Origination ISC point code"},
    {0x2C, "Generic notification indicator"},
    {0x2D, "Call history information"},
    {0x2E, "Access delivery information"},
    {0x2F, "Network specific facility"},
    {0x31, "Propagation delay counter"},
    {0x32, "Remote operations"},
    {0x33, "Service activation"},
    {0x34, "User teleservice information"},
    {0x35, "Transmission medium used"},
    {0x36, "Call diversion information"},
    {0x37, "Echo control information"},
    {0x38, "Message compatibility information"},
    {0x39, "Parameter compatibility information"},
    {0x3A, "MLPP precedence"},
    {0x3B, "MCID request indicators"},
    {0x3C, "MCID response indicators"},
    {0x3D, "Hop counter"},
    {0x3E, "Transmission medium requirement prime"},
    {0x3F, "Location number"},
    {0x40, "Redirection number restriction"},
    {0x43, "Call transfer reference"},
    {0x44, "Loop prevention indicators"},
    {0x45, "Call transfer number"},
    {0x4B, "CCSS"},
    {0x4C, "Forward GVNS"},
    {0x4D, "Backward GVNS"},
    {0x4E, "Redirect capability"},
    {0x5B, "Network management controls"},
    {0x65, "Correlation id"},
    {0x66, "SCF id"},
    {0x6E, "Call diversion treatment indicators"},
    {0x6F, "Called IN number"},
    {0x70, "Call offering treatment indicators"},
    {0x71, "Charged party identification"},
    {0x72, "Conference treatment indicators"},
    {0x73, "Display information"},
    {0x74, "UID action indicators"},
    {0x75, "UID capability indicators"},
    {0x77, "Redirect counter"},
    {0x78, "Application transport"},
    {0x79, "Collect call request"},
    {0x7A, "CCNR possible indicator"},
    {0x7B, "Pivot capability"},
    {0x7C, "Pivot routing indicators"},
    {0x7D, "Called directory number"},
    {0x7E, "Original called IN number"},
    {0x80, "Calling geodetic location"},
    {0x81, "HTR information"},
    {0x83, "Network routing number"},
    {0x84, "Query on release capability"},
    {0x8D, "Number portability forward information"},
    {0xC0, "Generic number"},
    {0xC1, "Generic digits"},
};

// Looked up with the low seven bits of a number's first octet, as the top bit tells odd from even.
constexpr ValueName kNaturesOfAddress[] = {{1, "Subscriber number"},
                                           {2, "Unknown, national use"},
                                           {3, "National significant number"},
                                           {4, "International number"},
                                           {5, "Network specific number"},
                                           {6, "Network routing number in national format"},
                                           {8, "Network routing number concatenated with the called number"}};
// The key is the three bits above the low half of a number's second octet.
constexpr ValueName kNumberingPlans[] = {{1, "ISDN (E.164)"}, {3, "Data (X.121)"}, {4, "Telex (F.69)"}};
// Used for calling numbers only, as is the screening below; in a called number these bits are not
// shown.
constexpr ValueName kPresentations[] = {{0, "Allowed"}, {1, "Restricted"}, {2, "Address not available"}};
// The values 0 and 2 can occur in the two bits but have no name here.
constexpr ValueName kScreenings[] = {{1, "User provided, verified and passed"}, {3, "Network provided"}};
// The category takes the whole octet, so the keys are full octet values.
constexpr ValueName kCategories[] = {{0x00, "Unknown"},
                                     {0x01, "Operator, French"},
                                     {0x02, "Operator, English"},
                                     {0x03, "Operator, German"},
                                     {0x04, "Operator, Russian"},
                                     {0x05, "Operator, Spanish"},
                                     {0x09, "National operator"},
                                     {0x0A, "Ordinary calling subscriber"},
                                     {0x0B, "Calling subscriber with priority"},
                                     {0x0C, "Data call"},
                                     {0x0D, "Test call"},
                                     {0x0F, "Payphone"}};
// Keyed by the whole octet as well.
constexpr ValueName kTransmissionMedia[] = {{0, "Speech"},
                                            {2, "64 kbit/s unrestricted"},
                                            {3, "3.1 kHz audio"},
                                            {8, "64 kbit/s unrestricted preferred"}};
// The keys of this table and the next three count from the lowest bit of their field, not of the
// octet. The continuity check lies under the mask 0x0C, so its value 2 is 0x08 in the octet.
constexpr ValueName kSatellites[] = {
    {0, "No satellite circuit"}, {1, "One satellite circuit"}, {2, "Two satellite circuits"}};
constexpr ValueName kContinuityChecks[] = {
    {0, "Not required"}, {1, "Required on this circuit"}, {2, "Performed on a previous circuit"}};
constexpr ValueName kChargeIndicators[] = {{0, "No indication"}, {1, "No charge"}, {2, "Charge"}};
constexpr ValueName kCalledStatuses[] = {
    {0, "No indication"}, {1, "Subscriber free"}, {2, "Connect when free"}};
// Q.763 3.9 c): a set bit forbids routing to an internal network number.
constexpr ValueName kInternalRoutings[] = {{0, "Routing to internal network number allowed"},
                                           {1, "Routing to internal network number not allowed"}};
// Keyed by the low seven bits; the top bit of the event octet is a flag of its own.
constexpr ValueName kEvents[] = {{1, "Alerting"},
                                 {2, "Progress"},
                                 {3, "In-band information"},
                                 {4, "Call forwarded on busy"},
                                 {5, "Call forwarded on no reply"},
                                 {6, "Call forwarded unconditional"}};

// Address signals, two an octet, the first in the low half. 11 and 12 are codes 11 and 12, 15 the end.
std::string ReadDigits(ByteCursor& content, bool isOdd, FieldId record, Sink& sink) {
    // An octet gives two digits, and the odd flag drops the last high half, which is only filler.
    // The octets 21 03 give 1, 2, 3 when odd and 1, 2, 3, 0 when even. Without octets the text is
    // empty, whatever the flag says.
    std::string digits;
    const Bytes bytes = content.Rest();
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        for (const int half : {0, 1}) {
            if (half == 1 && index + 1 == bytes.size() && isOdd) {
                break;
            }
            // The low half comes first, so the digits read swapped against the octet's usual hex
            // form: 0x21 is 1, then 2. A value above 9 is kept like any other.
            const std::uint8_t digit = half == 0 ? bytes[index] & 0x0F : bytes[index] >> 4;
            AppendHexDigits(digits, digit, 1);
            // Each digit is recorded by itself, in dialling order. A default FieldId turns the
            // recording off and leaves only the text.
            if (record != FieldId{}) {
                sink.Record(record, digit);
            }
        }
    }
    // The cursor is the caller's own and is left at its end, so a caller that wants the range of
    // the digits must take it before the call.
    content.Skip(bytes.size());
    return digits;
}

// Called and calling numbers share the layout of two indicator octets and then digits, but differ
// in the second octet. A calling number of 83 13 21 03 is odd, national significant, complete,
// ISDN, allowed and network provided, with the digits 123.
void DescribeNumber(Sink& sink, ByteCursor content, FieldId record, bool isCalling) {
    // Both indicator octets must be there; the digits may be missing.
    if (!sink.Need(content, 2, "Number")) {
        return;
    }
    const std::uint8_t first = content.U8();
    const bool isOdd = (first & 0x80) != 0;
    sink.Field(content.Last(1), "Odd/even", isOdd ? "Odd" : "Even");
    sink.Field(content.Last(1), "Nature of address", Named{kNaturesOfAddress, first & 0x7Fu});
    const std::uint8_t second = content.U8();
    // The top bit means different things: for a calling number that it is incomplete, for a called
    // one whether routing to an internal network number is allowed.
    if (isCalling) {
        sink.Field(content.Last(1), "Number incomplete", (second & 0x80) != 0 ? "Yes" : "No");
    } else {
        sink.Field(content.Last(1), "Internal network number indicator",
                   Named{kInternalRoutings, static_cast<std::uint32_t>(second >> 7)});
    }
    // The shift binds before the mask: 0x13 gives 1, and the top bit, shown already, is cut off.
    sink.Field(content.Last(1), "Numbering plan", Named{kNumberingPlans, second >> 4 & 0x07u});
    if (isCalling) {
        sink.Field(content.Last(1), "Presentation", Named{kPresentations, second >> 2 & 0x03u});
        sink.Field(content.Last(1), "Screening", Named{kScreenings, second & 0x03u});
    }
    // Taken before the digits are read, as that moves the cursor to the end.
    const ByteRange range = content.RestRange();
    const std::string digits = ReadDigits(content, isOdd, record, sink);
    sink.Field(range, "Digits", digits);
}

// A subsequent number has the odd/even octet but no nature of address or numbering plan, so its
// digits start at the second octet.
void DescribeSubsequent(Sink& sink, ByteCursor content) {
    const std::uint8_t first = content.U8();
    const bool isOdd = (first & 0x80) != 0;
    sink.Field(content.Last(1), "Odd/even", isOdd ? "Odd" : "Even");
    const ByteRange range = content.RestRange();
    // Recorded under the same field as the digits of the called number, which these digits
    // continue.
    const std::string digits = ReadDigits(content, isOdd, FieldId::IsupCalledDigit, sink);
    sink.Field(range, "Digits", digits);
}

void DescribeCause(Sink& sink, ByteCursor content) {
    // The cause is recorded only when one could be read; the text is left to ReadCause, which is
    // given the sink.
    if (const std::optional<std::uint8_t> cause = ReadCause(sink, content)) {
        sink.Record(FieldId::ReleaseCause, *cause);
    }
}

// One octet with three fields. 0x11 means one satellite circuit, no continuity check required and
// an echo control device included.
void DescribeNatureOfConnection(Sink& sink, ByteCursor content) {
    ReadOctetFields(sink, content,
                    {{"Satellite", 0x03, kSatellites},
                     {"Continuity check", 0x0C, kContinuityChecks},
                     {"Outgoing echo control device included", 0x10, kNoOrYes}});
}

void DescribeForwardCall(Sink& sink, ByteCursor content) {
    // The parameter has two octets, and each call describes one of them, so the calls must stay in
    // the order of the octets. The bit 0x10 of the first has no field here.
    ReadOctetFields(sink, content,
                    {{"International call", 0x01, kNoOrYes},
                     {"End-to-end method", 0x06},
                     {"Interworking encountered", 0x08, kNoOrYes},
                     {"ISDN user part used all the way", 0x20, kNoOrYes},
                     {"ISDN user part preference", 0xC0}});
    // Only the low three bits of the second octet are described.
    ReadOctetFields(sink, content, {{"Originating access ISDN", 0x01, kNoOrYes}, {"SCCP method", 0x06}});
}

void DescribeBackwardCall(Sink& sink, ByteCursor content) {
    // The four fields of two bits fill the first octet. 0x16 splits into charge 2, status 1,
    // category 1 and method 0, so it reads as a charged call to a free subscriber.
    ReadOctetFields(sink, content,
                    {{"Charge", 0x03, kChargeIndicators},
                     {"Called party's status", 0x0C, kCalledStatuses},
                     {"Called party's category", 0x30},
                     {"End-to-end method", 0xC0}});
    // The second octet consists of single flags; the bits 0x02, 0x40 and 0x80 are left out.
    ReadOctetFields(sink, content,
                    {{"Interworking encountered", 0x01, kNoOrYes},
                     {"ISDN user part used all the way", 0x04, kNoOrYes},
                     {"Holding requested", 0x08, kNoOrYes},
                     {"Terminating access ISDN", 0x10, kNoOrYes},
                     {"Incoming echo control device included", 0x20, kNoOrYes}});
}

void DescribeRange(Sink& sink, ByteCursor content) {
    const std::uint8_t range = content.U8();
    // The range is one less than the number of circuits: 23 stands for 24. The sum is made as an
    // int, so 255 gives 256 and does not wrap to 0.
    sink.Field(content.Last(1), "Range", range, " (", range + 1, " circuits)");
    // Whatever follows the range is shown undecoded, without a check against the number of
    // circuits.
    sink.Data(content, "Status");
}

}  // namespace

// Every code gets a text, so callers can put it into headings and error lines without testing for
// a match.
std::string_view IsupParameterName(std::uint8_t code) {
    return NameOf(kParameterNames, code, "Unknown parameter");
}

// The content is a copy of the cursor, so a decoder may read as far as it likes without moving the
// caller's position. The code alone decides, whether the parameter came from the fixed, the
// variable or the optional part.
void DescribeIsupParameter(Sink& sink, std::uint8_t code, ByteCursor content) {
    switch (code) {
    case kCalledNumber:
        // The last argument chooses the layout of the second octet, and the field keeps the digits
        // of the two parties apart.
        DescribeNumber(sink, content, FieldId::IsupCalledDigit, false);
        return;
    case kCallingNumber:
        DescribeNumber(sink, content, FieldId::IsupCallingDigit, true);
        return;
    case kSubsequentNumber:
        DescribeSubsequent(sink, content);
        return;
    case kCause:
        DescribeCause(sink, content);
        return;
    case kNatureOfConnection:
        DescribeNatureOfConnection(sink, content);
        return;
    case kForwardCall:
        DescribeForwardCall(sink, content);
        return;
    case kBackwardCall:
        DescribeBackwardCall(sink, content);
        return;
    case kCallingCategory:
        ReadOctetFields(sink, content, {{"Category", 0xFF, kCategories}});
        return;
    case kTransmissionMedium:
        ReadOctetFields(sink, content, {{"Requirement", 0xFF, kTransmissionMedia}});
        return;
    case kEventInformation:
        // The two masks split the octet: 0x81 is alerting with the presentation restricted, 0x01
        // the same event without the restriction.
        ReadOctetFields(sink, content,
                        {{"Event", 0x7F, kEvents}, {"Presentation restricted", 0x80, kNoOrYes}});
        return;
    case kRangeAndStatus:
        DescribeRange(sink, content);
        return;
    default:
        // Also reached by parameters that have a name but no decoder, such as the continuity
        // indicators.
        sink.Data(content, "Content");
        return;
    }
}

}  // namespace tamsor::decode
