#include "libs/decode/q931/bearer_elements.h"

#include "libs/decode/octet_fields.h"
#include "libs/decode/q931/cause.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kMultirate = 0x18;

constexpr ValueName kCapabilities[] = {
    {0x00, "Speech"},
    {0x08, "Unrestricted digital information"},
    {0x09, "Restricted digital information"},
    {0x10, "3.1 kHz audio"},
    {0x11, "Unrestricted digital information with tones"},
    {0x18, "Video"},
};
constexpr ValueName kModes[] = {{0, "Circuit"}, {2, "Packet"}};
constexpr ValueName kRates[] = {
    {0x00, "Packet mode"}, {0x10, "64 kbit/s"},   {0x11, "2 x 64 kbit/s"},   {0x13, "384 kbit/s"},
    {0x15, "1536 kbit/s"}, {0x17, "1920 kbit/s"}, {kMultirate, "Multirate"},
};
constexpr ValueName kLayer1Protocols[] = {
    {1, "V.110 rate adaption"},
    {2, "G.711 u-law"},
    {3, "G.711 A-law"},
    {4, "G.721 ADPCM"},
    {5, "H.221 and H.242"},
    {6, "H.223 and H.245"},
    {7, "Non-standard rate adaption"},
    {8, "V.120 rate adaption"},
    {9, "X.31 flag stuffing"},
    {10, "G.728"},
    {11, "G.729"},
};
constexpr ValueName kLayer2Protocols[] = {
    {2, "Q.921"}, {6, "X.25 link layer"}, {12, "LAN logical link control"}, {14, "Q.922"}};
constexpr ValueName kLayer3Protocols[] = {{2, "Q.931"}, {6, "X.25 packet layer"}, {11, "ISO/IEC TR 9577"}};

// By the layer number in an octet's bits 7 and 6.
constexpr OctetField kLayerProtocols[] = {
    {"User information protocol", 0x1F},
    {"User information layer 1 protocol", 0x1F, kLayer1Protocols},
    {"User information layer 2 protocol", 0x1F, kLayer2Protocols},
    {"User information layer 3 protocol", 0x1F, kLayer3Protocols},
};

constexpr ValueName kHighLayers[] = {
    {0x01, "Telephony"},
    {0x04, "Facsimile group 2/3"},
    {0x21, "Facsimile group 4 class I"},
    {0x24, "Facsimile group 4 classes II and III"},
    {0x32, "Syntax-based videotex"},
    {0x33, "International videotex interworking"},
    {0x35, "Telex"},
    {0x38, "Message handling systems"},
    {0x41, "OSI application"},
    {0x42, "FTAM application"},
    {0x5E, "Maintenance"},
    {0x5F, "Management"},
    {0x60, "Videotelephony"},
    {0x61, "Videoconferencing"},
    {0x62, "Audiographic conferencing"},
    {0x68, "Multimedia services"},
};

constexpr ValueName kInterfaceTypes[] = {{0, "Basic rate"}, {1, "Primary rate"}};
constexpr ValueName kExclusiveness[] = {{0, "Preferred"}, {1, "Exclusive"}};
constexpr ValueName kBasicSelections[] = {{0, "No channel"}, {1, "B1"}, {2, "B2"}, {3, "Any channel"}};
constexpr ValueName kPrimarySelections[] = {{0, "No channel"}, {1, "As indicated below"}, {3, "Any channel"}};
constexpr ValueName kChannelForms[] = {{0, "Number"}, {1, "Slot map"}};
constexpr ValueName kChannelTypes[] = {
    {3, "B channel"}, {6, "H0 channel"}, {8, "H11 channel"}, {9, "H12 channel"}};

// The last octet's lowest bit stands for channel 1.
std::optional<std::uint8_t> ReadSlotMap(Sink& sink, ByteCursor map) {
    constexpr std::size_t kLongestMap = 4;
    sink.Data(map, "Slot map");
    const std::uint32_t slots = map.Remaining() <= kLongestMap ? map.Number(map.Remaining()) : 0;
    return slots != 0 ? std::optional<std::uint8_t>(std::countr_zero(slots) + 1) : std::nullopt;
}

std::optional<std::uint8_t> ReadPrimaryChannels(Sink& sink, ByteCursor content) {
    constexpr std::uint8_t kIsMap = 0x10;
    const std::uint8_t form = ReadOctetFields(sink, content,
                                              {{"Coding standard", 0x60, CodingStandardNames()},
                                               {"Channels given as", kIsMap, kChannelForms},
                                               {"Channel type", 0x0F, kChannelTypes}});
    if (content.AtEnd()) {
        return std::nullopt;
    }
    if ((form & kIsMap) != 0) {
        return ReadSlotMap(sink, content);
    }
    const std::uint8_t first = content.Peek() & 0x7F;
    while (!content.AtEnd()) {
        ReadOctetFields(sink, content, {{"Channel number", 0x7F}});
    }
    return first;
}

}  // namespace

void DescribeBearerCapability(Sink& sink, ByteCursor content) {
    const std::uint8_t capability =
        ReadOctetFields(sink, content,
                        {{"Coding standard", 0x60, CodingStandardNames()},
                         {"Information transfer capability", 0x1F, kCapabilities}});
    SkipContinuation(sink, content, capability, "Negotiation");
    const std::uint8_t rate = ReadOctetFields(
        sink, content, {{"Transfer mode", 0x60, kModes}, {"Information transfer rate", 0x1F, kRates}});
    SkipContinuation(sink, content, rate, "Structure and symmetry");
    if ((rate & 0x1F) == kMultirate) {
        ReadOctetFields(sink, content, {{"Rate multiplier", 0x7F}});
    }
    while (!content.AtEnd()) {
        const std::uint8_t protocol =
            ReadOctetFields(sink, content, {kLayerProtocols[content.Peek() >> 5 & 0x03]});
        SkipContinuation(sink, content, protocol, "Protocol parameters");
    }
}

void DescribeHighLayerCompatibility(Sink& sink, ByteCursor content) {
    ReadOctetFields(sink, content,
                    {{"Coding standard", 0x60, CodingStandardNames()},
                     {"Interpretation", 0x1C},
                     {"Presentation method", 0x03}});
    ReadOctetFields(sink, content, {{"High layer characteristics", 0x7F, kHighLayers}});
    sink.Data(content, "Extended characteristics");
}

std::optional<std::uint8_t> ReadChannelIdentification(Sink& sink, ByteCursor content) {
    constexpr std::uint8_t kHasInterface = 0x40;
    constexpr std::uint8_t kIsPrimary = 0x20;
    constexpr std::uint8_t kSelection = 0x03;
    const bool isPrimary = (content.Peek() & kIsPrimary) != 0;
    const std::uint8_t flags = ReadOctetFields(
        sink, content,
        {{"Interface identified", kHasInterface, kNoOrYes},
         {"Interface type", kIsPrimary, kInterfaceTypes},
         {"Indicated channel", 0x08, kExclusiveness},
         {"Is the D channel", 0x04, kNoOrYes},
         {"Channel selection", kSelection, isPrimary ? ValueNames(kPrimarySelections) : kBasicSelections}});
    if ((flags & kHasInterface) != 0) {
        SkipContinuation(sink, content, ReadOctetFields(sink, content, {{"Interface identifier", 0x7F}}),
                         "Further identifier");
    }
    if (isPrimary) {
        return ReadPrimaryChannels(sink, content);
    }
    const std::uint8_t selection = flags & kSelection;
    return selection == 1 || selection == 2 ? std::optional(selection) : std::nullopt;
}

}  // namespace tamsor::decode
