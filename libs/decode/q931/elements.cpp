#include "libs/decode/q931/elements.h"

#include <algorithm>
#include <utility>

#include "libs/decode/octet_fields.h"
#include "libs/decode/q931/bearer_elements.h"
#include "libs/decode/q931/cause.h"
#include "libs/decode/q931/facility.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kUserUser = 0x7E;
constexpr std::uint8_t kAsn1UserInformation = 0x05;

constexpr ValueName kNumberTypes[] = {{0, "Unknown"},          {1, "International"}, {2, "National"},
                                      {3, "Network specific"}, {4, "Subscriber"},    {6, "Abbreviated"}};
constexpr ValueName kNumberingPlans[] = {{0, "Unknown"}, {1, "E.164"},    {3, "X.121"},
                                         {4, "Telex"},   {8, "National"}, {9, "Private"}};
constexpr ValueName kPresentations[] = {{0, "Allowed"}, {1, "Restricted"}, {2, "Number not available"}};
constexpr ValueName kScreenings[] = {{0, "User provided, not screened"},
                                     {1, "User provided, verified and passed"},
                                     {2, "User provided, verified and failed"},
                                     {3, "Network provided"}};
constexpr ValueName kRedirectionReasons[] = {
    {0, "Unknown"},
    {1, "Busy"},
    {2, "No reply"},
    {4, "Deflection"},
    {9, "Called terminal out of order"},
    {10, "Forwarded by the called terminal"},
    {15, "Unconditional"},
};
constexpr ValueName kSubaddressTypes[] = {{0, "NSAP"}, {2, "User specified"}};
constexpr ValueName kParities[] = {{0, "Even"}, {1, "Odd"}};
constexpr ValueName kCallStates[] = {
    {0, "Null"},
    {1, "Call initiated"},
    {2, "Overlap sending"},
    {3, "Outgoing call proceeding"},
    {4, "Call delivered"},
    {6, "Call present"},
    {7, "Call received"},
    {8, "Connect request"},
    {9, "Incoming call proceeding"},
    {10, "Active"},
    {11, "Disconnect request"},
    {12, "Disconnect indication"},
    {15, "Suspend request"},
    {17, "Resume request"},
    {19, "Release request"},
    {22, "Call abort"},
    {25, "Overlap receiving"},
    {61, "Restart request"},
    {62, "Restart"},
};
constexpr ValueName kProgressDescriptions[] = {
    {1, "Call is not end-to-end ISDN"},
    {2, "Destination is not ISDN"},
    {3, "Origin is not ISDN"},
    {4, "Call has returned to the ISDN"},
    {5, "Interworking has changed the service"},
    {8, "In-band information is available"},
};
constexpr ValueName kNotifications[] = {
    {0x00, "User suspended"},           {0x01, "User resumed"},
    {0x02, "Bearer service change"},    {0x42, "Conference established"},
    {0x43, "Conference disconnected"},  {0x60, "Call is a waiting call"},
    {0x68, "Diversion activated"},      {0x69, "Call transferred, alerting"},
    {0x6A, "Call transferred, active"}, {0x79, "Remote hold"},
    {0x7A, "Remote retrieval"},         {0x7B, "Call is diverting"},
};
constexpr ValueName kSignals[] = {
    {0x00, "Dial tone on"},
    {0x01, "Ring back tone on"},
    {0x02, "Intercept tone on"},
    {0x03, "Congestion tone on"},
    {0x04, "Busy tone on"},
    {0x05, "Confirm tone on"},
    {0x06, "Answer tone on"},
    {0x07, "Call waiting tone on"},
    {0x08, "Off-hook warning tone on"},
    {0x09, "Preemption tone on"},
    {0x3F, "Tones off"},
    {0x40, "Alerting pattern 0"},
    {0x41, "Alerting pattern 1"},
    {0x42, "Alerting pattern 2"},
    {0x43, "Alerting pattern 3"},
    {0x44, "Alerting pattern 4"},
    {0x45, "Alerting pattern 5"},
    {0x46, "Alerting pattern 6"},
    {0x47, "Alerting pattern 7"},
    {0x4F, "Alerting off"},
};
constexpr ValueName kRestartClasses[] = {
    {0, "Indicated channels"}, {6, "Single interface"}, {7, "All interfaces"}};
constexpr ValueName kUserProtocols[] = {
    {0, "User specific"},
    {1, "OSI high layer"},
    {2, "X.244"},
    {4, "IA5 characters"},
    {kAsn1UserInformation, "ASN.1 coded"},
    {7, "V.120"},
    {8, "Q.931"},
};
constexpr ValueName kSingleOctetElements[] = {
    {0xA0, "More data"}, {0xA1, "Sending complete"}, {0xB0, "Congestion level"}, {0xD0, "Repeat indicator"}};

// One element that is being read.
struct Element {
    Sink& sink;
    ByteCursor content;
    Q931Dialect dialect;
    Q931Message& message;

    std::uint8_t Octet(std::initializer_list<OctetField> fields) {
        return ReadOctetFields(sink, content, fields);
    }
};

template <typename T>
void KeepFirst(T& kept, const T& value) {
    if (kept == T{}) {
        kept = value;
    }
}

void ReadOpaque(Element& element) {
    element.sink.Data(element.content, "Content");
}

void ReadText(Element& element) {
    // National variants put a display type in front of the text.
    if (!IsContinued(element.content.Peek())) {
        element.Octet({{"Type", 0x7F}});
    }
    element.sink.Field(element.content.RestRange(), "Text", element.content.RestText());
}

void ReadNumberElement(Element& element) {
    if (IsContinued(element.Octet(
            {{"Type of number", 0x70, kNumberTypes}, {"Numbering plan", 0x0F, kNumberingPlans}})) &&
        IsContinued(
            element.Octet({{"Presentation", 0x60, kPresentations}, {"Screening", 0x03, kScreenings}}))) {
        element.Octet({{"Reason for redirection", 0x0F, kRedirectionReasons}});
    }
    element.sink.Field(element.content.RestRange(), "Digits", element.content.RestText());
}

template <std::string_view Q931Message::*number>
void ReadParty(Element& element) {
    ReadNumberElement(element);
    KeepFirst(element.message.*number, element.sink.Keep(Concatenate(element.content.RestText())));
}

template <std::string_view Q931Message::*subaddress>
void ReadSubaddress(Element& element) {
    constexpr std::uint8_t kType = 0x70;
    constexpr std::uint8_t kIsOdd = 0x08;
    constexpr std::uint8_t kLocalCharacters = 0x50;
    const std::uint8_t form = element.Octet(
        {{"Type of subaddress", kType, kSubaddressTypes}, {"Number of digits", kIsOdd, kParities}});
    ByteCursor& content = element.content;
    std::string text;
    if ((form & kType) == 0 && content.Peek() == kLocalCharacters) {
        element.sink.ReadHex(content, 1, "Authority and format");
        text = Concatenate(content.RestText());
    } else if (!content.AtEnd()) {
        text = Concatenate(HexBytes{content.Rest(), "", content.Remaining()});
        text.resize(text.size() - ((form & kIsOdd) != 0 ? 1 : 0));
    }
    element.sink.Field(content.RestRange(), "Subaddress", text);
    KeepFirst(element.message.*subaddress, element.sink.Keep(std::move(text)));
}

void ReadCauseElement(Element& element) {
    KeepFirst(element.message.cause, ReadCause(element.sink, element.content));
}

void ReadChannel(Element& element) {
    KeepFirst(element.message.channel, ReadChannelIdentification(element.sink, element.content));
}

void ReadBearer(Element& element) {
    DescribeBearerCapability(element.sink, element.content);
}

void ReadHighLayer(Element& element) {
    DescribeHighLayerCompatibility(element.sink, element.content);
}

void ReadFacility(Element& element) {
    DescribeFacility(element.sink, element.content, element.dialect);
}

void ReadCallState(Element& element) {
    element.Octet({{"Coding standard", 0xC0, CodingStandardNames()}, {"State", 0x3F, kCallStates}});
}

void ReadProgress(Element& element) {
    element.Octet({{"Coding standard", 0x60, CodingStandardNames()}, {"Location", 0x0F, LocationNames()}});
    element.Octet({{"Progress description", 0x7F, kProgressDescriptions}});
}

void ReadNotification(Element& element) {
    element.Octet({{"Notification", 0x7F, kNotifications}});
    ReadOpaque(element);
}

void ReadSignal(Element& element) {
    element.Octet({{"Signal", 0xFF, kSignals}});
}

void ReadRestart(Element& element) {
    element.Octet({{"Class", 0x07, kRestartClasses}});
}

void ReadDateTime(Element& element) {
    for (const std::string_view name : {"Year", "Month", "Day", "Hour", "Minute", "Second"}) {
        element.Octet({{name, 0xFF}});
    }
}

void ReadTransitNetwork(Element& element) {
    element.Octet({{"Type of network identification", 0x70}, {"Network identification plan", 0x0F}});
    element.sink.Field(element.content.RestRange(), "Network", element.content.RestText());
}

void ReadUserUser(Element& element) {
    const std::uint8_t protocol = element.Octet({{"Protocol discriminator", 0xFF, kUserProtocols}});
    if (element.dialect == Q931Dialect::H225 && protocol == kAsn1UserInformation) {
        element.message.h225Content = element.content;
    } else {
        element.sink.Data(element.content, "User information");
    }
}

void ReadTransitCounter(Element& element) {
    element.Octet({{"Transit count", 0x1F}});
}

struct ElementType {
    std::uint8_t id;
    std::string_view name;
    void (*read)(Element&) = ReadOpaque;
    std::uint8_t codeset = 0;
};

constexpr ElementType kElementTypes[] = {
    {0x00, "Segmented message"},
    {0x01, "Change status"},
    {0x04, "Bearer capability", ReadBearer},
    {0x08, "Cause", ReadCauseElement},
    {0x0D, "Extended facility"},
    {0x10, "Call identity"},
    {0x14, "Call state", ReadCallState},
    {0x18, "Channel identification", ReadChannel},
    {0x1C, "Facility", ReadFacility},
    {0x1E, "Progress indicator", ReadProgress},
    {0x20, "Network-specific facilities"},
    {0x27, "Notification indicator", ReadNotification},
    {0x28, "Display", ReadText},
    {0x29, "Date and time", ReadDateTime},
    {0x2C, "Keypad facility", ReadText},
    {0x32, "Information request"},
    {0x34, "Signal", ReadSignal},
    {0x38, "Feature activation"},
    {0x39, "Feature indication"},
    {0x3A, "Service profile identification", ReadText},
    {0x3B, "Endpoint identifier"},
    {0x40, "Information rate"},
    {0x42, "End-to-end transit delay"},
    {0x43, "Transit delay selection and indication"},
    {0x44, "Packet layer binary parameters"},
    {0x45, "Packet layer window size"},
    {0x46, "Packet size"},
    {0x47, "Closed user group"},
    {0x4A, "Reverse charging indication"},
    {0x4C, "Connected number", ReadParty<&Q931Message::connectedNumber>},
    {0x4D, "Connected subaddress", ReadSubaddress<&Q931Message::connectedSubaddress>},
    {0x6C, "Calling party number", ReadParty<&Q931Message::callingNumber>},
    {0x6D, "Calling party subaddress", ReadSubaddress<&Q931Message::callingSubaddress>},
    {0x70, "Called party number", ReadParty<&Q931Message::calledNumber>},
    {0x71, "Called party subaddress", ReadSubaddress<&Q931Message::calledSubaddress>},
    {0x73, "Original called number", ReadNumberElement},
    {0x74, "Redirecting number", ReadNumberElement},
    {0x76, "Redirection number", ReadNumberElement},
    {0x78, "Transit network selection", ReadTransitNetwork},
    {0x79, "Restart indicator", ReadRestart},
    {0x7C, "Low layer compatibility", ReadBearer},
    {0x7D, "High layer compatibility", ReadHighLayer},
    {kUserUser, "User-user", ReadUserUser},
    {0x31, "Transit counter", ReadTransitCounter, 4},
    {0x32, "Party category", ReadOpaque, 5},
};

const ElementType& FindElementType(std::uint8_t id, std::uint8_t codeset) {
    static constexpr ElementType kUnknown{0, "Unknown element"};
    const auto found =
        std::find_if(std::begin(kElementTypes), std::end(kElementTypes),
                     [&](const ElementType& type) { return type.id == id && type.codeset == codeset; });
    return found != std::end(kElementTypes) ? *found : kUnknown;
}

// A shift changes the codeset of the next element, or, if it locks, of all that follow.
struct Codesets {
    std::uint8_t locked = 0;
    std::uint8_t next = 0;

    std::uint8_t Take() { return std::exchange(next, locked); }
};

void ReadSingleOctetElement(Sink& sink, ByteCursor& bytes, Codesets& codesets) {
    constexpr std::uint8_t kShift = 0x90;
    constexpr std::uint8_t kWithoutContent = 0xA0;
    const std::uint8_t octet = bytes.U8();
    const std::uint8_t id = octet & 0xF0;
    codesets.Take();
    if (id == kShift) {
        const bool locks = (octet & 0x08) == 0;
        codesets.next = octet & 0x07;
        codesets.locked = locks ? codesets.next : codesets.locked;
        sink.Line(bytes.Last(1), locks ? "Locking" : "Non-locking", " shift to codeset ", codesets.next);
    } else if (id == kWithoutContent) {
        sink.Line(bytes.Last(1), NameOf(kSingleOctetElements, octet, "Unknown element"));
    } else {
        sink.Field(bytes.Last(1), NameOf(kSingleOctetElements, id, "Unknown element"), octet & 0x0F);
    }
}

// Returns whether the element is whole. What there is of a short one is still read.
bool ReadElement(Sink& sink, ByteCursor& bytes, std::uint8_t codeset, Q931Dialect dialect,
                 Q931Message& message) {
    const ElementType& type = FindElementType(bytes.Peek(), codeset);
    const std::size_t lengthSize = dialect == Q931Dialect::H225 && type.id == kUserUser ? 2 : 1;
    const auto group = sink.Group(bytes.Next(1), type.name);
    sink.ReadHex(bytes, 1, "Element identifier");
    if (!sink.Need(bytes, lengthSize, type.name)) {
        return false;
    }
    const std::size_t length = sink.ReadNumber(bytes, lengthSize, "Length");
    const bool isWhole = sink.Need(bytes, length, type.name);
    Element element{sink, bytes.TakeUpTo(length), dialect, message};
    if (!element.content.AtEnd()) {
        type.read(element);
    }
    return isWhole;
}

}  // namespace

void ReadQ931Elements(Sink& sink, ByteCursor bytes, Q931Dialect dialect, Q931Message& message) {
    constexpr std::uint8_t kSingleOctet = 0x80;
    Codesets codesets;
    while (!bytes.AtEnd()) {
        if ((bytes.Peek() & kSingleOctet) != 0) {
            ReadSingleOctetElement(sink, bytes, codesets);
        } else if (!ReadElement(sink, bytes, codesets.Take(), dialect, message)) {
            return;
        }
    }
}

}  // namespace tamsor::decode
