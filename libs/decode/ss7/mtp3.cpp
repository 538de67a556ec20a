#include "libs/decode/ss7/mtp.h"
#include "libs/decode/ss7/user_parts.h"

namespace tamsor::decode {
namespace {

constexpr ValueName kNetworkIndicators[] = {
    {0, "International"}, {1, "International spare"}, {2, "National"}, {3, "National spare"}};

enum ServiceIndicator : std::uint8_t {
    kNetworkManagement = 0,
    kLinkTest = 1,
    kSpecialLinkTest = 2,
    kSccp = 3,
    kTup = 4,
    kIsup = 5,
};

constexpr ValueName kServiceIndicators[] = {
    {kNetworkManagement, "Signalling network management"},
    {kLinkTest, "Signalling network testing and maintenance"},
    {kSpecialLinkTest, "Signalling network testing and maintenance special"},
    {kSccp, "SCCP"},
    {kTup, "TUP"},
    {kIsup, "ISUP"},
    {6, "DUP (call and circuit related)"},
    {7, "DUP (facility registration and cancellation)"},
    {8, "MTP testing user part"},
    {9, "Broadband ISUP"},
    {10, "Satellite ISUP"},
};

constexpr ValueName kShortNames[] = {{kNetworkManagement, "SNM"},
                                     {kLinkTest, "MTN"},
                                     {kSpecialLinkTest, "MTNS"},
                                     {kSccp, "SCCP"},
                                     {kTup, "TUP"},
                                     {kIsup, "ISUP"}};

// A point code in three parts, written from the first; the record carries the first in its low byte.
struct PointCode {
    std::uint32_t value = 0;
    std::uint32_t parts[3]{};

    std::uint32_t Record() const { return parts[0] | parts[1] << 8 | parts[2] << 16; }
};

// ITU: zone, area and signalling point in 3, 8 and 3 bits.
PointCode ItuPointCode(std::uint32_t value) {
    return {value, {value >> 11 & 0x07, value >> 3 & 0xFF, value & 0x07}};
}

// Japan: main area, sub-area and unit in 5, 4 and 7 bits.
PointCode JapanPointCode(std::uint32_t value) {
    return {value, {value >> 11 & 0x1F, value >> 7 & 0x0F, value & 0x7F}};
}

// ANSI and China: network, cluster and member, one octet each, the member sent first.
PointCode OctetPointCode(std::uint32_t value) {
    return {value, {value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF}};
}

void WritePointCode(Sink& sink, ByteRange range, std::string_view name, const PointCode& code) {
    sink.Field(range, name, code.value, " (", code.parts[0], "-", code.parts[1], "-", code.parts[2], ")");
}

struct Label {
    PointCode destination;
    PointCode origin;
    std::uint8_t sls = 0;
};

// The routing label's size: ITU has 14-bit point codes, Japan 16-bit ones, ANSI and China 24-bit ones.
constexpr std::size_t kItuLabelSize = 4;
constexpr std::size_t kJapanLabelSize = 5;
constexpr std::size_t kOctetLabelSize = 7;

constexpr std::size_t LabelSize(Ss7Variant variant) {
    switch (variant) {
    case Ss7Variant::Itu:
        return kItuLabelSize;
    case Ss7Variant::Japan:
        return kJapanLabelSize;
    case Ss7Variant::Ansi:
    case Ss7Variant::China:
        break;
    }
    return kOctetLabelSize;
}

bool ReadLabel(Sink& sink, ByteCursor& message, Ss7Variant variant, Label& label) {
    const std::size_t size = LabelSize(variant);
    const auto group = sink.Group(message.Next(size), "Routing label");
    if (!sink.Need(message, size, "Routing label")) {
        return false;
    }
    const std::size_t start = message.Offset();
    switch (variant) {
    case Ss7Variant::Itu: {
        const std::uint32_t word = message.U32Le();
        label = {ItuPointCode(word & 0x3FFF), ItuPointCode(word >> 14 & 0x3FFF),
                 static_cast<std::uint8_t>(word >> 28)};
        break;
    }
    case Ss7Variant::Japan: {
        const std::uint32_t destination = message.U16Le();
        const std::uint32_t origin = message.U16Le();
        label = {JapanPointCode(destination), JapanPointCode(origin),
                 static_cast<std::uint8_t>(message.U8() & 0x0F)};
        break;
    }
    case Ss7Variant::Ansi:
    case Ss7Variant::China: {
        const std::uint32_t destination = message.NumberLe(3);
        const std::uint32_t origin = message.NumberLe(3);
        const std::uint8_t mask = variant == Ss7Variant::Ansi ? 0x1F : 0x0F;
        label = {OctetPointCode(destination), OctetPointCode(origin),
                 static_cast<std::uint8_t>(message.U8() & mask)};
        break;
    }
    }
    const ByteRange range = message.Since(start);
    WritePointCode(sink, range, "DPC", label.destination);
    WritePointCode(sink, range, "OPC", label.origin);
    sink.Field(message.Last(1), "Signalling link selection", label.sls);
    return true;
}

}  // namespace

void ParseMtp3(Sink& sink, ByteCursor message, Ss7Variant variant) {
    std::uint8_t indicator = 0;
    Label label;
    {
        const auto heading = sink.Protocol(message.RestRange(), "MTP3");
        if (!sink.Need(message, 1, "Service information octet")) {
            return;
        }
        const std::uint8_t sio = message.U8();
        indicator = sio & 0x0F;
        sink.Field(message.Last(1), "Network indicator",
                   Named{kNetworkIndicators, static_cast<std::uint32_t>(sio >> 6)});
        if (variant == Ss7Variant::Ansi) {
            sink.Field(message.Last(1), "Priority", sio >> 4 & 0x03);
        }
        sink.Field(message.Last(1), "Service indicator", Named{kServiceIndicators, indicator});
        sink.Record(FieldId::Ss7UserPart, indicator);
        if (!ReadLabel(sink, message, variant, label)) {
            sink.Summary(NameOf(kShortNames, indicator, "MTP3"));
            return;
        }
        sink.Record(FieldId::OriginatingPointCode, label.origin.Record());
        sink.Record(FieldId::DestinationPointCode, label.destination.Record());
        if (indicator > kIsup) {
            sink.Data(message, "Signalling information");
            sink.Summary(NameOf(kShortNames, indicator, "MTP3"));
            return;
        }
    }
    switch (indicator) {
    case kNetworkManagement:
        ParseNetworkManagement(sink, message, variant);
        break;
    case kLinkTest:
    case kSpecialLinkTest:
        ParseLinkTest(sink, message);
        break;
    case kTup:
        ParseTup(sink, message, {variant, label.sls});
        break;
    case kIsup:
        ParseIsup(sink, message, variant);
        break;
    default: {
        const auto heading = sink.Protocol(message.RestRange(), "SCCP");
        sink.Data(message, "Message");
        sink.Summary("SCCP");
        break;
    }
    }
}

}  // namespace tamsor::decode
