/*
 * Builds the lines of a CSV log. JoinFields sends each field through FormatCsvField, sets commas
 * between them and adds the line end. A field is first marked if it looks like a formula and then
 * quoted if it needs it.
 */
#include "engine/base/csv_line.h"

#include <algorithm>

namespace tamsor {
namespace {

// The first characters with which a spreadsheet starts a formula; some skip a leading tab or carriage
// return and run what follows.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
// What ends a field that is not quoted.
constexpr std::string_view kQuotedCharacters = ",\"\r\n";
constexpr char kQuote = '"';
constexpr char kTextMark = '\'';

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

// "-12" and "-0.5", but neither "-" nor "-1+2".
bool IsPlainNumber(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // Without a point, "0" stands in for the fraction, so "-12" passes the same test as "-0.5".
    // With one, both sides need digits: "-.5" is not a plain number and gets the apostrophe.
    const std::string_view fraction = point == std::string_view::npos ? "0" : text.substr(point + 1);
    return !whole.empty() && !fraction.empty() && std::ranges::all_of(whole, IsDigit) &&
           std::ranges::all_of(fraction, IsDigit);
}

template <typename Fields>
std::string JoinFields(const Fields& fields) {
    std::string line;
    bool first = true;
    for (const auto& field : fields) {
        line.append(first ? "" : ",").append(FormatCsvField(field));
        first = false;
    }
    return line.append(kCsvLineEnd);
}

}  // namespace

std::string FormatCsvField(std::string_view text) {
    std::string field;
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos &&
        !IsPlainNumber(text)) {
        field += kTextMark;
    }
    field += text;
    // The marked field is searched, so a text that starts with a carriage return gets both the
    // apostrophe and the quotes.
    if (field.find_first_of(kQuotedCharacters) == std::string::npos) {
        return field;
    }
    std::string quoted(1, kQuote);
    for (const char character : field) {
        quoted += character;
        // A quote inside is written twice: a"b becomes "a""b".
        if (character == kQuote) {
            quoted += kQuote;
        }
    }
    return quoted + kQuote;
}

std::string FormatCsvLine(std::span<const std::string> fields) {
    return JoinFields(fields);
}

std::string FormatCsvLine(std::initializer_list<std::string_view> fields) {
    return JoinFields(fields);
}

}  // namespace tamsor
