#include "libs/decode/ss7/user_parts.h"

namespace tamsor::decode {
namespace {

// By the heading octet: H1 in the high half, H0 in the low.
constexpr ValueName kManagementMessages[] = {
    {0x11, "COO"}, {0x21, "COA"}, {0x51, "CBD"}, {0x61, "CBA"}, {0x12, "ECO"}, {0x22, "ECA"}, {0x13, "RCT"},
    {0x23, "TFC"}, {0x14, "TFP"}, {0x24, "TCP"}, {0x34, "TFR"}, {0x44, "TCR"}, {0x54, "TFA"}, {0x64, "TCA"},
    {0x15, "RST"}, {0x25, "RSR"}, {0x35, "RCP"}, {0x45, "RCR"}, {0x16, "LIN"}, {0x26, "LUN"}, {0x36, "LIA"},
    {0x46, "LUA"}, {0x56, "LID"}, {0x66, "LFU"}, {0x76, "LLT"}, {0x86, "LRT"}, {0x17, "TRA"}, {0x27, "TRW"},
    {0x18, "DLC"}, {0x28, "CSS"}, {0x38, "CNS"}, {0x48, "CNP"}, {0x1A, "UPU"}, {0x2A, "UPA"}, {0x3A, "UPT"},
};

constexpr ValueName kMessageGroups[] = {
    {1, "Changeover and changeback"}, {2, "Emergency changeover"},
    {3, "Transfer controlled"},       {4, "Transfer prohibited, allowed or restricted"},
    {5, "Signalling route set test"}, {6, "Management inhibiting"},
    {7, "Traffic restart allowed"},   {8, "Signalling data link connection"},
    {10, "User part flow control"}};

// The messages of groups 3, 4 and 5 name a destination.
bool NamesDestination(std::uint8_t heading) {
    const std::uint8_t group = heading & 0x0F;
    return group == 3 || group == 4 || group == 5 || heading == 0x1A;
}

}  // namespace

void ParseNetworkManagement(Sink& sink, ByteCursor message, Ss7Variant variant) {
    const auto heading = sink.Protocol(message.RestRange(), "SNM");
    if (!sink.Need(message, 1, "Heading")) {
        sink.Summary("SNM");
        return;
    }
    const std::uint8_t code = message.U8();
    sink.Field(message.Last(1), "Message group", Named{kMessageGroups, code & 0x0Fu});
    sink.Field(message.Last(1), "Message", NameOf(kManagementMessages, code), " (", Hex{code, 2}, ")");
    sink.Summary("SNM->", NameOf(kManagementMessages, code));
    if (NamesDestination(code) && code != 0x23) {
        const bool isWide = variant == Ss7Variant::Ansi || variant == Ss7Variant::China;
        if (sink.Need(message, isWide ? 3 : 2, "Destination")) {
            const std::uint32_t destination = isWide ? message.NumberLe(3) : message.U16Le() & 0x3FFF;
            sink.Field(message.Last(isWide ? 3 : 2), "Destination", destination);
        }
    }
    sink.Data(message, "Parameters");
}

void ParseLinkTest(Sink& sink, ByteCursor message) {
    constexpr ValueName kTestMessages[] = {{0x11, "SLTM"}, {0x21, "SLTA"}};
    const auto heading = sink.Protocol(message.RestRange(), "MTN");
    if (!sink.Need(message, 2, "Test message")) {
        sink.Summary("MTN");
        return;
    }
    const std::uint8_t code = message.U8();
    sink.Field(message.Last(1), "Message", NameOf(kTestMessages, code), " (", Hex{code, 2}, ")");
    const std::uint8_t second = message.U8();
    sink.Field(message.Last(1), "Signalling link code", second & 0x0F);
    const std::uint8_t length = second >> 4;
    sink.Field(message.Last(1), "Test pattern length", length);
    if (length != message.Remaining()) {
        sink.Malformed(message.RestRange(), "The test pattern is not as long as its length says");
    }
    sink.Data(message, "Test pattern");
    sink.Summary("MTN->", NameOf(kTestMessages, code));
}

}  // namespace tamsor::decode
