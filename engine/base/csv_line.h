// The fields of the CSV logs, written so that a spreadsheet keeps each in its column and runs none as a
// formula. Any thread.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tamsor {

// Every line of a log ends so, whatever the platform.
inline constexpr std::string_view kCsvLineEnd = "\r\n";

// A field as RFC 4180 reads it back: quoted only when it holds a comma, a quote or a line break, so
// that every other field stays as it was. A text that a spreadsheet would take for a formula starts
// with an apostrophe; a plain number, negative or not, is no formula and stays a number.
std::string FormatCsvField(std::string_view text);

// The fields joined by commas, with the line end.
std::string FormatCsvLine(std::span<const std::string> fields);
std::string FormatCsvLine(std::initializer_list<std::string_view> fields);

}  // namespace tamsor
