#include "libs/decode/q931/cause.h"

namespace tamsor::decode {
namespace {

constexpr ValueName kCodingStandards[] = {
    {0, "ITU-T"}, {1, "ISO/IEC"}, {2, "National"}, {3, "Network specific"}};

constexpr ValueName kLocations[] = {
    {0, "User"},
    {1, "Private network serving the local user"},
    {2, "Public network serving the local user"},
    {3, "Transit network"},
    {4, "Public network serving the remote user"},
    {5, "Private network serving the remote user"},
    {7, "International network"},
    {10, "Network beyond the interworking point"},
};

constexpr ValueName kCauses[] = {
    {1, "Unallocated number"},
    {2, "No route to the specified transit network"},
    {3, "No route to destination"},
    {4, "Send special information tone"},
    {5, "Misdialled trunk prefix"},
    {6, "Channel unacceptable"},
    {7, "Call awarded and being delivered in an established channel"},
    {8, "Preemption"},
    {9, "Preemption, circuit reserved for reuse"},
    {14, "Ported number"},
    {16, "Normal call clearing"},
    {17, "User busy"},
    {18, "No user responding"},
    {19, "No answer from user"},
    {20, "Subscriber absent"},
    {21, "Call rejected"},
    {22, "Number changed"},
    {23, "Redirection to new destination"},
    {24, "Call rejected due to a feature at the destination"},
    {25, "Exchange routing error"},
    {26, "Non-selected user clearing"},
    {27, "Destination out of order"},
    {28, "Invalid number format"},
    {29, "Facility rejected"},
    {30, "Response to STATUS ENQUIRY"},
    {31, "Normal, unspecified"},
    {34, "No circuit or channel available"},
    {38, "Network out of order"},
    {39, "Permanent frame mode connection out of service"},
    {40, "Permanent frame mode connection operational"},
    {41, "Temporary failure"},
    {42, "Switching equipment congestion"},
    {43, "Access information discarded"},
    {44, "Requested circuit or channel not available"},
    {46, "Precedence call blocked"},
    {47, "Resource unavailable, unspecified"},
    {49, "Quality of service not available"},
    {50, "Requested facility not subscribed"},
    {53, "Outgoing calls barred within the closed user group"},
    {55, "Incoming calls barred within the closed user group"},
    {57, "Bearer capability not authorized"},
    {58, "Bearer capability not presently available"},
    {62, "Inconsistent outgoing access information and subscriber class"},
    {63, "Service or option not available, unspecified"},
    {65, "Bearer capability not implemented"},
    {66, "Channel type not implemented"},
    {69, "Requested facility not implemented"},
    {70, "Only restricted digital information is available"},
    {79, "Service or option not implemented, unspecified"},
    {81, "Invalid call reference value"},
    {82, "Identified channel does not exist"},
    {83, "A suspended call exists, but this call identity does not"},
    {84, "Call identity in use"},
    {85, "No call suspended"},
    {86, "Call with the requested identity has been cleared"},
    {87, "User not member of the closed user group"},
    {88, "Incompatible destination"},
    {90, "Non-existent closed user group"},
    {91, "Invalid transit network selection"},
    {95, "Invalid message, unspecified"},
    {96, "Mandatory information element is missing"},
    {97, "Message type non-existent or not implemented"},
    {98, "Message not compatible with call state, or not implemented"},
    {99, "Information element non-existent or not implemented"},
    {100, "Invalid information element contents"},
    {101, "Message not compatible with call state"},
    {102, "Recovery on timer expiry"},
    {103, "Parameter non-existent or not implemented, passed on"},
    {110, "Message with unrecognized parameter, discarded"},
    {111, "Protocol error, unspecified"},
    {127, "Interworking, unspecified"},
};

}  // namespace

ValueNames LocationNames() {
    return kLocations;
}

ValueNames CodingStandardNames() {
    return kCodingStandards;
}

std::optional<std::uint8_t> ReadCause(Sink& sink, ByteCursor content) {
    const bool hasRecommendation = (content.Peek() & 0x80) == 0 && content.Has(3);
    if (!sink.Need(content, 2, "Cause")) {
        return std::nullopt;
    }
    const unsigned origin = content.U8();
    sink.Field(content.Last(1), "Coding standard", Named{kCodingStandards, origin >> 5 & 0x03});
    sink.Field(content.Last(1), "Location", Named{kLocations, origin & 0x0F});
    if (hasRecommendation) {
        const unsigned recommendation = content.U8() & 0x7F;
        sink.Field(content.Last(1), "Recommendation", recommendation);
    }
    const std::uint8_t cause = content.U8() & 0x7F;
    sink.Field(content.Last(1), "Cause value", Named{kCauses, cause});
    sink.Data(content, "Diagnostics");
    return cause;
}

}  // namespace tamsor::decode
