#include "libs/decode/q921/lapd.h"

#include "libs/decode/q931/q931.h"

namespace tamsor::decode {
namespace {

constexpr std::uint8_t kCallControlSapi = 0;
constexpr std::uint8_t kQ931Discriminator = 0x08;

constexpr ValueName kSapis[] = {{0, "Call control"},
                                {1, "Packet mode using Q.931"},
                                {16, "Packet communication"},
                                {62, "Frame relay"},
                                {63, "Layer 2 management"}};

constexpr ValueName kSupervisoryFunctions[] = {{0x01, "RR"}, {0x05, "RNR"}, {0x09, "REJ"}};

// By the control octet without its poll/final bit.
constexpr ValueName kUnnumberedFunctions[] = {{0x6F, "SABME"}, {0x0F, "DM"},   {0x03, "UI"}, {0x43, "DISC"},
                                              {0x63, "UA"},    {0x87, "FRMR"}, {0xAF, "XID"}};

constexpr ValueName kManagementMessages[] = {{1, "Identity request"},        {2, "Identity assigned"},
                                             {3, "Identity denied"},         {4, "Identity check request"},
                                             {5, "Identity check response"}, {6, "Identity remove"},
                                             {7, "Identity verify"}};

void ParseManagement(Sink& sink, ByteCursor& info) {
    const auto group = sink.Group(info.RestRange(), "TEI management");
    if (!sink.Need(info, 5, "TEI management message")) {
        return;
    }
    sink.ReadHex(info, 1, "Management entity");
    sink.ReadNumber(info, 2, "Reference");
    const std::uint32_t type = sink.ReadNamed(info, 1, "Message type", kManagementMessages);
    const std::uint8_t indicator = info.U8();
    sink.Field(info.Last(1), "Action indicator", indicator >> 1);
    sink.Summary(NameOf(kManagementMessages, type));
}

}  // namespace

void ParseLapd(Context& context, ByteCursor frame) {
    Sink& sink = context.sink;
    const bool isQsig = context.mode == static_cast<std::uint32_t>(TdmMode::Q921Qsig);
    bool carriesMessage = false;
    ByteCursor info;
    {
        const auto heading = sink.Protocol(frame.RestRange(), "Q.921");
        sink.Summary("Q.921");
        if (!sink.Need(frame, 3, "LAPD header")) {
            sink.Record(FieldId::Q921WithoutMessage);
            return;
        }
        const std::uint8_t first = frame.U8();
        const std::uint8_t sapi = first >> 2;
        sink.Field(frame.Last(1), "SAPI", Named{kSapis, sapi});
        sink.Field(frame.Last(1), "Command/Response", (first & 0x02) != 0 ? "1" : "0");
        const std::uint8_t tei = frame.U8() >> 1;
        sink.Field(frame.Last(1), "TEI", tei);
        const std::uint8_t control = frame.U8();
        if ((control & 0x01) == 0 || (control & 0x03) == 0x01) {
            // Numbered frames have a second control octet.
            const std::uint8_t second = frame.U8();
            if (!frame.Ok()) {
                sink.Malformed(frame.RestRange(), "The control field is cut short");
                sink.Record(FieldId::Q921WithoutMessage);
                return;
            }
            if ((control & 0x01) == 0) {
                sink.Field(frame.Last(2), "Frame", "Information");
                sink.Field(frame.Last(2), "N(S)", control >> 1);
                sink.Field(frame.Last(1), "N(R)", second >> 1);
                sink.Field(frame.Last(1), "Poll", Flag{(second & 0x01) != 0});
                carriesMessage = sapi == kCallControlSapi && !frame.AtEnd();
            } else {
                const std::string_view name = NameOf(kSupervisoryFunctions, control, "Supervisory");
                sink.Field(frame.Last(2), "Frame", name);
                sink.Field(frame.Last(1), "N(R)", second >> 1);
                sink.Field(frame.Last(1), "Poll/Final", Flag{(second & 0x01) != 0});
                sink.Summary(name);
            }
        } else {
            const std::string_view name = NameOf(kUnnumberedFunctions, control & 0xEF, "Unnumbered");
            sink.Field(frame.Last(1), "Frame", name);
            sink.Field(frame.Last(1), "Poll/Final", Flag{(control & 0x10) != 0});
            sink.Summary(name);
            if (name == "UI" && sapi == 63 && frame.Peek() == 0x0F) {
                ParseManagement(sink, frame);
            }
            carriesMessage = name == "UI" && sapi == kCallControlSapi && !frame.AtEnd();
        }
        if (carriesMessage && frame.Peek() != kQ931Discriminator) {
            carriesMessage = false;
        }
        if (!carriesMessage) {
            sink.Data(frame, "Information");
        }
        info = frame;
    }
    if (!carriesMessage) {
        sink.Record(FieldId::Q921WithoutMessage);
        return;
    }
    ParseQ931(sink, info, isQsig ? FieldId::Qsig : FieldId::Q931);
}

}  // namespace tamsor::decode
