#include "libs/decode/text_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamsor::test {
namespace {

using decode::CopyShortText;
using decode::EqualsIgnoringCase;
using decode::IsPrintableShortText;
using decode::kShortTextSize;
using decode::LeadingDecimal;
using decode::ParseDecimal;
using decode::TakeLine;
using decode::TakeWord;
using decode::TextLine;
using decode::Trim;

// Every length up to past two chunks of the search, with the line feed at every place and a second one
// behind it; the bytes are exactly as many as the line, so a read beyond them is caught by a checker.
TEST(TextScan, ALineEndsAtItsFirstLineFeedWhereverThatStands) {
    constexpr std::size_t kOrigin = 100;
    for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t feed = 0; feed <= size; ++feed) {
            std::vector<std::uint8_t> bytes(size, 'a');
            if (feed < size) {
                bytes[feed] = '\n';
            }
            if (feed + 3 < size) {
                bytes[feed + 3] = '\n';
            }
            const std::string_view text = AsText(bytes);
            const std::size_t lineFeed = text.find('\n');
            const std::size_t length = lineFeed == std::string_view::npos ? size : lineFeed;
            const std::size_t taken = lineFeed == std::string_view::npos ? size : lineFeed + 1;

            ByteCursor cursor(bytes, kOrigin);
            const TextLine line = TakeLine(cursor);
            SCOPED_TRACE(testing::Message() << "size " << size << ", line feed at " << feed);
            EXPECT_EQ(line.text.data(), text.data());
            EXPECT_EQ(line.text.size(), length);
            EXPECT_EQ(line.range.offset, kOrigin);
            EXPECT_EQ(line.range.length, taken);
            EXPECT_EQ(cursor.Offset(), kOrigin + taken);
            EXPECT_EQ(cursor.Remaining(), size - taken);
        }
    }
}

TEST(TextScan, ACarriageReturnBeforeTheLineFeedIsNoPartOfTheLine) {
    constexpr std::string_view kText = "To: <sip:bob@example.com>\r\nFrom: x\r\n\r\n";
    ByteCursor cursor(AsBytes(kText));
    EXPECT_EQ(TakeLine(cursor).text, "To: <sip:bob@example.com>");
    EXPECT_EQ(TakeLine(cursor).text, "From: x");
    const TextLine empty = TakeLine(cursor);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.range.length, 2U);
    EXPECT_TRUE(cursor.AtEnd());
}

TEST(TextScan, WordsAreTakenBetweenBlanks) {
    std::string_view text = " \taudio  49170\r\n";
    EXPECT_EQ(TakeWord(text), "audio");
    EXPECT_EQ(TakeWord(text), "49170");
    EXPECT_EQ(TakeWord(text), "");
    EXPECT_EQ(text, "");
}

// As std::from_chars reads an unsigned 32-bit number: digits only, and nothing that does not fit.
TEST(TextScan, DecimalNumbersAreReadWholeOrFromTheirStart) {
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> whole;
        std::uint32_t leading;
    };
    const Case cases[] = {
        {"", std::nullopt, 0},
        {"0", 0, 0},
        {"007", 7, 7},
        {"200", 200, 200},
        {"4294967295", kMax, kMax},
        {"4294967296", std::nullopt, 0},
        {"99999999999999999999", std::nullopt, 0},
        {"12a", std::nullopt, 12},
        {"+1", std::nullopt, 0},
        {"-1", std::nullopt, 0},
        {" 42 Ringing", std::nullopt, 42},
        {"\t7\r\n", std::nullopt, 7},
        {"abc", std::nullopt, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseDecimal(row.text), row.whole);
        EXPECT_EQ(LeadingDecimal(row.text), row.leading);
    }
}

// Letters match in either case and every other byte only as itself, at every place of texts of every
// length up to past two words, whether the bytes before it are written alike or not.
TEST(TextScan, TextsCompareIgnoringTheCaseOfLettersAlone) {
    const std::string lower = "application/sdp; charset=utf-8";
    for (std::size_t size = 0; size <= lower.size(); ++size) {
        const std::string text = lower.substr(0, size);
        std::string upper = text;
        for (char& character : upper) {
            character = static_cast<char>(character >= 'a' && character <= 'z' ? character - 32 : character);
        }
        SCOPED_TRACE(text);
        EXPECT_TRUE(EqualsIgnoringCase(text, text));
        EXPECT_TRUE(EqualsIgnoringCase(upper, text));
        EXPECT_FALSE(EqualsIgnoringCase(text + "x", text));
        for (std::size_t place = 0; place < size; ++place) {
            for (std::string changed : {text, upper}) {
                // 0x20 apart: the case of a letter, or another byte altogether ('/' and 0x0F, ';' and
                // '\x1B', '=' and '\x1D').
                changed[place] = static_cast<char>(changed[place] ^ 0x20);
                const bool isLetter = (text[place] | 0x20) >= 'a' && (text[place] | 0x20) <= 'z';
                EXPECT_EQ(EqualsIgnoringCase(changed, text), isLetter) << place;
                changed[place] = static_cast<char>(changed[place] ^ 0x21);
                EXPECT_FALSE(EqualsIgnoringCase(changed, text)) << place;
            }
        }
    }
}

// Blanks, tabs and line ends go from both ends, and nothing else.
TEST(TextScan, TrimmingTakesWhiteSpaceFromBothEnds) {
    EXPECT_EQ(Trim(" \t\r\n a b \r\n\t "), "a b");
    EXPECT_EQ(Trim("\x0B a\x0C"), "\x0B a\x0C");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
}

// Every short length, with each byte on either side of the printable range, and those far from it, at
// every place; the bytes are exactly as many as the text, so a read beyond them is caught by a checker.
TEST(TextScan, AShortTextIsPrintableUnlessOneOfItsBytesIsOutsideSpaceToTilde) {
    constexpr std::uint8_t kOutside[] = {0x00, '\t', 0x1F, 0x7F, 0x80, 0xC3, 0xFF};
    constexpr std::uint8_t kInside[] = {' ', '!', '0', 'a', '~'};
    for (std::size_t size = 0; size <= kShortTextSize; ++size) {
        for (const std::uint8_t inside : kInside) {
            const std::vector<std::uint8_t> bytes(size, inside);
            EXPECT_TRUE(IsPrintableShortText(AsText(bytes))) << size << " bytes of " << int{inside};
        }
        for (std::size_t place = 0; place < size; ++place) {
            for (const std::uint8_t outside : kOutside) {
                std::vector<std::uint8_t> bytes(size, 'x');
                bytes[place] = outside;
                EXPECT_FALSE(IsPrintableShortText(AsText(bytes)))
                    << size << " bytes, " << int{outside} << " at " << place;
            }
        }
    }
}

TEST(TextScan, AShortTextIsCopiedWholeAndNothingAroundIt) {
    for (std::size_t size = 0; size <= kShortTextSize; ++size) {
        std::vector<std::uint8_t> source(size);
        for (std::size_t index = 0; index < size; ++index) {
            source[index] = static_cast<std::uint8_t>('a' + index);
        }
        std::string out(kShortTextSize + 2, '#');
        CopyShortText(out.data() + 1, AsText(source));
        EXPECT_EQ(out, "#" + std::string(AsText(source)) + std::string(kShortTextSize + 1 - size, '#'));
    }
}

}  // namespace
}  // namespace tamsor::test
