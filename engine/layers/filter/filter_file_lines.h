// Filter files hold one value a line. Lines are written with CR LF and read with either ending.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace tamsor {

// Line breaks within the text are written as blanks.
void WriteTextLine(std::ostream& out, std::string_view text);
void WriteNumberLine(std::ostream& out, std::int64_t number);

// At the end of the file, or on a line that is no number, these fail the stream and return nothing or 0. A
// carriage return within a text line reads as a blank, as it is written.
std::string ReadTextLine(std::istream& in);
std::int64_t ReadNumberLine(std::istream& in);

}  // namespace tamsor
