#include "libs/decode/octet_fields.h"
#include "libs/decode/ss7/user_parts.h"

namespace tamsor::decode {
namespace {

// By the heading octet: H1 in the high half, H0 (the group) in the low.
constexpr ValueName kTupMessages[] = {
    {0x11, "IAM"}, {0x21, "IAI"}, {0x31, "SAM"}, {0x41, "SAO"}, {0x12, "GSM"}, {0x32, "COT"}, {0x42, "CCF"},
    {0x13, "GRQ"}, {0x14, "ACM"}, {0x24, "CHG"}, {0x15, "SEC"}, {0x25, "CGC"}, {0x35, "NNC"}, {0x45, "ADI"},
    {0x55, "CFL"}, {0x65, "SSB"}, {0x75, "UNN"}, {0x85, "LOS"}, {0x95, "SST"}, {0xA5, "ACB"}, {0xB5, "DPN"},
    {0xC5, "MPR"}, {0xF5, "EUM"}, {0x06, "ANU"}, {0x16, "ANC"}, {0x26, "ANN"}, {0x36, "CBK"}, {0x46, "CLF"},
    {0x56, "RAN"}, {0x66, "FOT"}, {0x76, "CCL"}, {0x17, "RLG"}, {0x27, "BLO"}, {0x37, "BLA"}, {0x47, "UBL"},
    {0x57, "UBA"}, {0x67, "CCR"}, {0x77, "RSC"}, {0x18, "MGB"}, {0x28, "MBA"}, {0x38, "MGU"}, {0x48, "MUA"},
    {0x58, "HGB"}, {0x68, "HBA"}, {0x78, "HGU"}, {0x88, "HUA"}, {0x98, "GRS"}, {0xA8, "GRA"}, {0xB8, "SGB"},
    {0xC8, "SBA"}, {0xD8, "SGU"}, {0xE8, "SUA"}, {0x1A, "ACC"}, {0x1E, "MPM"},
};

constexpr ValueName kCategories[] = {{0x0A, "Ordinary calling subscriber"},
                                     {0x0B, "Subscriber with priority"},
                                     {0x0C, "Data call"},
                                     {0x0D, "Test call"},
                                     {0x09, "National operator"}};
constexpr ValueName kNaturesOfAddress[] = {{0, "Subscriber number"},
                                           {1, "Spare, national use"},
                                           {2, "National significant number"},
                                           {3, "International number"}};

constexpr std::uint8_t kIam = 0x11;
constexpr std::uint8_t kIai = 0x21;
constexpr std::uint8_t kSam = 0x31;
constexpr std::uint8_t kSao = 0x41;

// The count in the low half of the first octet and the first signal in its high half, then the signals two
// an octet, the earlier in the low half. Without the count there is one signal.
void ReadAddressSignals(Sink& sink, ByteCursor& content, bool countFirst) {
    const std::size_t start = content.Offset();
    std::string digits;
    const auto add = [&](std::uint8_t digit) {
        AppendHexDigits(digits, digit, 1);
        sink.Record(FieldId::TupAddressDigit, digit);
    };
    std::size_t count = 1;
    if (countFirst) {
        if (content.AtEnd()) {
            sink.Missing(start, "Address signals");
            return;
        }
        const std::uint8_t first = content.U8();
        count = first & 0x0F;
        sink.Field(content.Last(1), "Number of address signals", count);
        if (count == 0) {
            return;
        }
        add(first >> 4);
        --count;
    }
    while (count > 0 && !content.AtEnd()) {
        const std::uint8_t octet = content.U8();
        add(octet & 0x0F);
        if (--count > 0) {
            add(octet >> 4);
            --count;
        }
    }
    if (count > 0) {
        sink.Malformed(content.Since(start), "Fewer address signals than their number says");
    }
    sink.Field(content.Since(start), "Address signals", digits);
}

}  // namespace

void ParseTup(Sink& sink, ByteCursor message, const MtpLabel& label) {
    const auto heading = sink.ApplicationProtocol(message.RestRange(), "TUP");
    if (!sink.Need(message, 2, "TUP header")) {
        sink.Summary("TUP");
        return;
    }
    // The label's link selection is the low part of the circuit code.
    const std::uint8_t high = message.U8();
    const std::uint16_t circuit = static_cast<std::uint16_t>(high << 4 | (label.sls & 0x0F));
    sink.Field(message.Last(1), "CIC", circuit);
    const std::uint8_t code = message.U8();
    sink.Field(message.Last(1), "Heading", NameOf(kTupMessages, code), " (", Hex{code, 2}, ")");
    sink.Record(FieldId::TupMessageType, code);
    sink.Record(FieldId::TupCircuit, circuit);
    sink.Summary("TUP->", NameOf(kTupMessages, code));
    if (code == kIam || code == kIai) {
        ReadOctetFields(sink, message, {{"Calling party's category", 0x3F, kCategories}});
        if (!message.Has(2)) {
            sink.Malformed(message.RestRange(), "The message indicators are cut short");
            return;
        }
        ReadOctetFields(sink, message,
                        {{"Nature of address", 0x03, kNaturesOfAddress},
                         {"Nature of circuit", 0x0C},
                         {"Continuity check", 0x30},
                         {"Outgoing echo suppressor included", 0x40, kNoOrYes},
                         {"Incoming international call", 0x80, kNoOrYes}});
        ReadOctetFields(sink, message,
                        {{"Redirected call", 0x01, kNoOrYes}, {"All digital path required", 0x02, kNoOrYes}});
        if (code == kIai) {
            sink.Data(message, "Additional information");
            return;
        }
        ReadAddressSignals(sink, message, true);
    } else if (code == kSam || code == kSao) {
        ReadAddressSignals(sink, message, code == kSam);
    }
    sink.Data(message, "Parameters");
}

}  // namespace tamsor::decode
