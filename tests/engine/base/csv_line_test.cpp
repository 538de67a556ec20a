#include "engine/base/csv_line.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

// Quoted as RFC 4180 asks only where a reader would split the field; marked as text where a spreadsheet
// would run it.
TEST(CsvLine, QuotesOnlyWhatWouldSplitAndMarksFormulas) {
    const struct {
        std::string_view text, written;
    } cases[] = {
        {"SIP->INVITE", "SIP->INVITE"},
        {"", ""},
        {"TCP->SYN,ACK", "\"TCP->SYN,ACK\""},
        {"\"Doe\" <sip:d@x>", "\"\"\"Doe\"\" <sip:d@x>\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-1+2", "'-1+2"},
        {"=HYPERLINK(\"h\",\"x\")", "\"'=HYPERLINK(\"\"h\"\",\"\"x\"\")\""},
        {"-12", "-12"},
        {"-0.5", "-0.5"},
        {"-", "'-"},
        {"-.5", "'-.5"},
        // Only an optional minus, digits and an optional point with digits make a plain number.
        {"0012", "0012"},
        {"-0012", "-0012"},
        {"-12.", "'-12."},
        {"-1e5", "'-1e5"},
        {"-12 ", "'-12 "},
        {"--1", "'--1"},
        {"-A1", "'-A1"},
        {"-1.2.3", "'-1.2.3"},
        {"-1,5", "\"'-1,5\""},
        {"+12", "'+12"},
        // OWASP's list of formula starts also holds the tab and the carriage return.
        {"\t=1+2", "'\t=1+2"},
        {"\tINVITE", "'\tINVITE"},
        {"\r=1+2", "\"'\r=1+2\""},
        {"a\t=1", "a\t=1"},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(FormatCsvField(text), written) << text;
    }
    EXPECT_EQ(FormatCsvLine({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

}  // namespace
}  // namespace tamsor
