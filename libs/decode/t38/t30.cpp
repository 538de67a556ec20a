/*
 * Puts a T.30 frame into words, from its facsimile control byte on. DescribeT30 reads that byte,
 * finds its row in the signal table and hands the bytes after it to the describer that the row
 * names. T30SignalName goes through the same lookup, so summaries and detail lines agree on names
 * and on what counts as unknown. No state is kept between calls, and cursors are passed by value,
 * so a caller's cursor stays where it was.
 */
#include "libs/decode/t38/t30.h"

#include <algorithm>

#include "libs/decode/octet_fields.h"

namespace tamsor::decode {
namespace {

// The same four bits mean a set of modulations in an offer but one rate in a command, hence two
// tables. With the mask 0x3C, a byte of 0x34 yields 0xD: "V.27 ter, V.29 and V.17" here, "7200
// bit/s, V.17" in kChosenRates.
constexpr ValueName kOfferedRates[] = {{0x0, "V.27 ter fall-back"},
                                       {0x4, "V.27 ter"},
                                       {0x8, "V.29"},
                                       {0xC, "V.27 ter and V.29"},
                                       {0xD, "V.27 ter, V.29 and V.17"}};
constexpr ValueName kChosenRates[] = {
    {0x0, "2400 bit/s, V.27 ter"}, {0x4, "4800 bit/s, V.27 ter"}, {0x8, "9600 bit/s, V.29"},
    {0xC, "7200 bit/s, V.29"},     {0x1, "14400 bit/s, V.17"},    {0x5, "12000 bit/s, V.17"},
    {0x9, "9600 bit/s, V.17"},     {0xD, "7200 bit/s, V.17"},
};
// Keyed by the two masked bits moved down to the bottom: with the mask 0xC0, a byte of 0x40 yields
// 1, "303 mm".
constexpr ValueName kWidths[] = {{0, "215 mm"}, {1, "303 mm"}, {2, "255 mm"}};
constexpr ValueName kLengths[] = {{0, "A4"}, {1, "Unlimited"}, {2, "B4"}};

// Stands in for signals whose information has no describer of its own, unknown ones included.
void DescribeOpaque(Sink& sink, ByteCursor information) {
    sink.Data(information, "Facsimile information");
}

// The characters are sent last first, and each with its lowest bit first.
void DescribeIdentity(Sink& sink, ByteCursor information) {
    std::string text;
    for (const std::uint8_t byte : information.Rest()) {
        unsigned character = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Takes the bits from the lowest up and pushes each in from the right, which mirrors
            // the byte: 0x8C becomes 0x31, the character "1".
            character = character << 1 | (byte >> bit & 1);
        }
        text += static_cast<char>(character);
    }
    std::reverse(text.begin(), text.end());
    // Blanks that were sent after the number stand in front of it once the text is reversed. For a
    // text of nothing but blanks the search gives npos, and the erasure then leaves an empty text.
    text.erase(0, text.find_first_not_of(' '));
    sink.Field(information.RestRange(), "Number", text);
}

// Offers and commands share this layout and differ just in `rates`. The calls take the information
// byte by byte, so their order is the order of the bytes, and a byte left out would shift the
// meaning of those behind it.
void DescribeParameters(Sink& sink, ByteCursor information, ValueNames rates) {
    ReadOctetFields(sink, information, {{"Real-time Internet fax", 0x20, kNoOrYes}, {"V.8", 0x04, kNoOrYes}});
    ReadOctetFields(sink, information,
                    {{"Ready to transmit", 0x80, kNoOrYes},
                     {"Receiver operation", 0x40, kNoOrYes},
                     {"Data signalling rate", 0x3C, rates},
                     {"Fine resolution", 0x02, kNoOrYes},
                     {"Two-dimensional coding", 0x01, kNoOrYes}});
    ReadOctetFields(sink, information,
                    {{"Recording width", 0xC0, kWidths},
                     {"Recording length", 0x30, kLengths},
                     {"Minimum scan line time code", 0x0E}});
    ReadOctetFields(sink, information,
                    {{"Uncompressed mode", 0x40, kNoOrYes},
                     {"Error correction mode", 0x20, kNoOrYes},
                     {"T.6 coding", 0x02, kNoOrYes}});
    sink.Data(information, "Further parameters");
}

void DescribeCapabilities(Sink& sink, ByteCursor information) {
    DescribeParameters(sink, information, kOfferedRates);
}

void DescribeCommand(Sink& sink, ByteCursor information) {
    DescribeParameters(sink, information, kChosenRates);
}

// `describe` has a default, so a table row may leave it out and DescribeT30 can call it without a
// null check.
struct Signal {
    std::uint8_t code;
    std::string_view name;
    std::string_view meaning;
    void (*describe)(Sink&, ByteCursor) = DescribeOpaque;
};

// Codes with any of the bits 0x70 set must be entered with the top bit clear, since FindSignal
// clears it before it compares; a row for 0xB1 would never be found. The codes without those bits
// keep their top bit. The first match wins.
constexpr Signal kSignals[] = {
    {0x01, "DIS", "Digital identification signal", DescribeCapabilities},
    {0x02, "CSI", "Called subscriber identification", DescribeIdentity},
    {0x04, "NSF", "Non-standard facilities"},
    {0x81, "DTC", "Digital transmit command", DescribeCapabilities},
    {0x82, "CIG", "Calling subscriber identification", DescribeIdentity},
    {0x83, "PWD", "Password"},
    {0x84, "NSC", "Non-standard facilities command"},
    {0x85, "SEP", "Selective polling", DescribeIdentity},
    {0x86, "PSA", "Polled subaddress", DescribeIdentity},
    {0x87, "CIA", "Calling subscriber Internet address"},
    {0x88, "ISP", "Internet selective polling address"},
    {0x21, "CFR", "Confirmation to receive"},
    {0x22, "FTT", "Failure to train"},
    {0x23, "CTR", "Response for continue to correct"},
    {0x24, "CSA", "Called subscriber Internet address"},
    {0x31, "MCF", "Message confirmation"},
    {0x32, "RTN", "Retrain negative"},
    {0x33, "RTP", "Retrain positive"},
    {0x34, "PIN", "Procedure interrupt negative"},
    {0x35, "PIP", "Procedure interrupt positive"},
    {0x37, "RNR", "Receive not ready"},
    {0x38, "ERR", "Response for end of retransmission"},
    {0x3D, "PPR", "Partial page request"},
    {0x3F, "FDM", "File diagnostics message"},
    {0x41, "DCS", "Digital command signal", DescribeCommand},
    {0x42, "TSI", "Transmitting subscriber identification", DescribeIdentity},
    {0x43, "SUB", "Subaddress", DescribeIdentity},
    {0x44, "NSS", "Non-standard facilities set-up"},
    {0x45, "SID", "Sender identification", DescribeIdentity},
    {0x46, "TSA", "Transmitting subscriber Internet address"},
    {0x47, "IRA", "Internet routing address"},
    {0x48, "CTC", "Continue to correct"},
    {0x53, "FNV", "Field not valid"},
    {0x56, "TR", "Transmit ready"},
    {0x57, "TNR", "Transmit not ready"},
    {0x58, "CRP", "Command repeat"},
    {0x5F, "DCN", "Disconnect"},
    {0x60, "FCD", "Facsimile coded data"},
    {0x61, "RCP", "Return to control for partial page"},
    {0x71, "EOM", "End of message"},
    {0x72, "MPS", "Multipage signal"},
    {0x73, "EOR", "End of retransmission"},
    {0x74, "EOP", "End of procedure"},
    {0x76, "RR", "Receive ready"},
    {0x78, "EOS", "End of selection"},
    {0x79, "PRI-EOM", "Procedure interrupt, end of message"},
    {0x7A, "PRI-MPS", "Procedure interrupt, multipage signal"},
    {0x7C, "PRI-EOP", "Procedure interrupt, end of procedure"},
    {0x7D, "PPS", "Partial page signal"},
};

const Signal& FindSignal(std::uint8_t facsimileControl) {
    static constexpr Signal kUnknown{0, "Unknown", "Unknown signal"};
    // Beyond the initial identification, the top bit only tells which terminal received the DIS.
    const bool isInitial = (facsimileControl & 0x70) == 0;
    // 0x81 has none of the bits 0x70, so it stays whole and is DTC rather than DIS. 0xB1 has some,
    // becomes 0x31 and is MCF, just as 0x31 itself is.
    const std::uint8_t code = isInitial ? facsimileControl : facsimileControl & 0x7F;
    const auto found = std::find_if(std::begin(kSignals), std::end(kSignals),
                                    [code](const Signal& signal) { return signal.code == code; });
    return found != std::end(kSignals) ? *found : kUnknown;
}

}  // namespace

std::string_view T30SignalName(std::uint8_t facsimileControl) {
    return FindSignal(facsimileControl).name;
}

// The frame must hold at least the control byte; ReadPrimaryPacket skips fields whose `t30` is at
// its end.
void DescribeT30(Sink& sink, ByteCursor frame) {
    // Taken before the control byte is read, so that the heading's range covers that byte too.
    const auto heading = sink.Protocol(frame.RestRange(), "T.30");
    const std::uint8_t facsimileControl = frame.U8();
    const Signal& signal = FindSignal(facsimileControl);
    // Last(1) refers to the byte just read, so this has to follow U8. The hexadecimal value is the
    // byte as received, top bit included: "MCF, Message confirmation (0xB1)".
    sink.Field(frame.Last(1), "Facsimile control", signal.name, ", ", signal.meaning, " (",
               Hex{facsimileControl, 2}, ")");
    if (!frame.AtEnd()) {
        signal.describe(sink, frame);
    }
}

}  // namespace tamsor::decode
