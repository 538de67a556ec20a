#include "libs/decode/q921/lapd.h"
#include "libs/decode/ss7/mtp.h"

namespace tamsor::decode {
namespace {

constexpr ValueName kLinkStatus[] = {{0, "SIO (out of alignment)"},    {1, "SIN (normal alignment)"},
                                     {2, "SIE (emergency alignment)"}, {3, "SIOS (out of service)"},
                                     {4, "SIPO (processor outage)"},   {5, "SIB (busy)"}};
constexpr ValueName kStatusNames[] = {{0, "SIO"},  {1, "SIN"},  {2, "SIE"},
                                      {3, "SIOS"}, {4, "SIPO"}, {5, "SIB"}};

constexpr std::uint8_t kLengthMask = 0x3F;
constexpr std::uint8_t kLargestLssu = 2;

}  // namespace

Ss7Variant Ss7VariantOf(std::uint32_t mode) {
    switch (static_cast<TdmMode>(mode)) {
    case TdmMode::Mtp2Ansi:
        return Ss7Variant::Ansi;
    case TdmMode::Mtp2Japan:
        return Ss7Variant::Japan;
    case TdmMode::Mtp2China:
        return Ss7Variant::China;
    default:
        return Ss7Variant::Itu;
    }
}

void ParseMtp2(Context& context, ByteCursor unit) {
    Sink& sink = context.sink;
    std::uint8_t length = 0;
    {
        const auto heading = sink.Protocol(unit.RestRange(), "MTP2");
        if (!sink.Need(unit, 3, "MTP2 header")) {
            sink.Summary("MTP2");
            return;
        }
        const std::uint8_t backward = unit.U8();
        sink.Field(unit.Last(1), "Backward sequence number", backward & 0x7F);
        sink.Field(unit.Last(1), "Backward indicator bit", backward >> 7);
        const std::uint8_t forward = unit.U8();
        sink.Field(unit.Last(1), "Forward sequence number", forward & 0x7F);
        sink.Field(unit.Last(1), "Forward indicator bit", forward >> 7);
        length = unit.U8() & kLengthMask;
        sink.Field(unit.Last(1), "Length indicator", length);
        // The indicator stops at 63, and a longer unit is still one message.
        if (length < kLengthMask && length != unit.Remaining()) {
            sink.Line(unit.Last(1), "The length indicator does not match the ", unit.Remaining(),
                      " bytes that follow");
        }
        if (length == 0) {
            sink.Summary("MTP2->FISU");
            return;
        }
        if (length <= kLargestLssu) {
            const auto status = sink.Group(unit.RestRange(), "Link status signal unit");
            sink.Record(FieldId::Ss7Lssu);
            if (unit.AtEnd()) {
                sink.Malformed(unit.RestRange(), "The status field is missing");
                sink.Summary("MTP2->LSSU");
                return;
            }
            const std::uint8_t field = unit.U8();
            sink.Field(unit.Last(1), "Status", Named{kLinkStatus, field & 0x07u});
            sink.Data(unit, "Further status");
            sink.Summary("MTP2->LSSU->", NameOf(kStatusNames, field & 0x07u));
            return;
        }
    }
    sink.Record(FieldId::Ss7Msu);
    sink.Summary("MTP2->MSU");
    ParseMtp3(sink, unit, Ss7VariantOf(context.mode));
}

}  // namespace tamsor::decode
