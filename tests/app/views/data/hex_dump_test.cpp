/*
 * Checks how bytes are turned into text in two ways: as rows of a hex dump, and as the readable
 * text of a frame whose characters can be traced back to their bytes. The dump tests compare whole
 * strings, so each blank counts. The frame text tests go both ways, from a byte range to a span of
 * characters and from a character to its byte offset, since line ends of two bytes shift the two
 * against each other.
 */
#include "app/views/data/hex_dump.h"

#include <gtest/gtest.h>

#include <numeric>

#include "app/views/data/frame_text.h"

namespace tamsor {
namespace {

// Byte i holds 0x30 + i, so a value in the output tells its position: byte 14 is 3E.
std::vector<std::uint8_t> Counting(int count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0x30});
    return bytes;
}

// The span refers to the characters of the text without copying them, so they must outlive it.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(HexDump, KeepsTheColumnsOfTheBytesInTheWholeData) {
    const std::vector<std::uint8_t> data = Counting(20);
    // The range includes its last byte. A cell takes 3 characters, so the 14 cells before byte 14
    // become 42 blanks, and so do the 14 cells after byte 17. The address in front is that of the
    // first byte written, 000E, not that of the row's start.
    const std::string text = FormatHexDump(data, {14, 17}, kFrameHexFormat, "\r\n");
    EXPECT_EQ(text, "000E   " + std::string(42, ' ') + "3E 3F   >?\r\n" + "0010   40 41" +
                        std::string(42, ' ') + "   @A\r\n");
}

TEST(HexDump, WritesWhatTheFormatAsks) {
    const std::vector<std::uint8_t> data = {0x00, 0x7F, 0x41, 0xFF};
    EXPECT_EQ(FormatHexDump(data, {0, 3}, {}, "\n"), "00 7F 41 FF\n");
    EXPECT_EQ(FormatHexDump(data, {0, 3}, {.bytesPerRow = 2, .showCharacters = true}, "\n"),
              "00 7F   ..\n41 FF   A.\n");
    // A range past the data is cut at its end.
    EXPECT_EQ(FormatHexDump(data, {2, 50}, {.addressDigits = 2, .showAddress = true}, "\n"),
              "02   " + std::string(6, ' ') + "41 FF\n");
    // The data ends at byte 3, so a range from 4 holds nothing and gives no row at all.
    EXPECT_EQ(FormatHexDump(data, {4, 9}, {}, "\n"), "");
    // The number of digits is a minimum: a longer address is not cut.
    EXPECT_EQ(FormatHexAddress(0x12345, 4), "12345");
}

TEST(FrameText, MapsEveryCharacterToItsByte) {
    struct Case {
        const char* name;
        std::string_view data;
        std::uint32_t packetOffset;
        const char* text;
    };
    // The offset of 4 leaves out "hdr!". In the text "B: 2" starts at character 5 in each case,
    // while its first byte is 10 after CR LF and 9 after a single line end character.
    const Case cases[] = {
        {"CR LF", "hdr!A: 1\r\nB: 2\r\n", 4, "A: 1\nB: 2\n"},
        {"LF only", "hdr!A: 1\nB: 2\n", 4, "A: 1\nB: 2\n"},
        {"lone CR", "hdr!A: 1\rB: 2\r", 4, "A: 1\nB: 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CFrameText text(Bytes(c.data), c.packetOffset);
        EXPECT_EQ(text.GetText(), c.text);
        // "B: 2" is the second line, wherever its bytes lie.
        const std::uint32_t b = static_cast<std::uint32_t>(c.data.find('B'));
        const CFrameText::Span line = text.GetSpan(b, 4);
        EXPECT_EQ(text.GetText().substr(line.start, line.end - line.start), "B: 2");
        EXPECT_EQ(text.GetByteOffset(line.start), b);
        EXPECT_EQ(text.GetByteOffset(line.start + 2), b + 2);
    }
}

TEST(FrameText, ShowsNulAsABlankAndCountsLineEndsAsOneCharacter) {
    // The length is given because a string_view made from the literal alone would end at the NUL.
    const CFrameText text(Bytes(std::string_view("A\0B\r\nC", 6)), 0);
    EXPECT_EQ(text.GetText(), "A B\nC");
    // A line end of two bytes is one character; a length of 0 is the one byte.
    const CFrameText::Span end = text.GetSpan(3, 2);
    EXPECT_EQ(end.start, 3);
    EXPECT_EQ(end.end, 4);
    const CFrameText::Span one = text.GetSpan(5, 0);
    EXPECT_EQ(one.start, 4);
    EXPECT_EQ(one.end, 5);
    EXPECT_EQ(text.GetByteOffset(4), 5u);
    // A position past the end of the text gives the size of the data, 6.
    EXPECT_EQ(text.GetByteOffset(99), 6u);
    // Bytes before the packet offset are not in the text.
    const CFrameText from(Bytes("headerBODY"), 6);
    EXPECT_EQ(from.GetText(), "BODY");
    EXPECT_EQ(from.GetSpan(2, 2).end, 0);
    // A range past the data gives an end of 0, like the one before the packet offset.
    EXPECT_EQ(from.GetSpan(40, 2).end, 0);
}

}  // namespace
}  // namespace tamsor
