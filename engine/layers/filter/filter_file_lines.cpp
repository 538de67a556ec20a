#include "engine/layers/filter/filter_file_lines.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>

namespace tamsor {

void WriteTextLine(std::ostream& out, std::string_view text) {
    char previous = '\0';
    for (const char character : text) {
        if (character != '\n' || previous != '\r') {
            out.put(character == '\r' || character == '\n' ? ' ' : character);
        }
        previous = character;
    }
    out << "\r\n";
}

void WriteNumberLine(std::ostream& out, std::int64_t number) {
    WriteTextLine(out, std::to_string(number));
}

std::string ReadTextLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    // As the writer would have put it, so that a set reads the same before and after it is saved.
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

std::int64_t ReadNumberLine(std::istream& in) {
    std::int64_t number = 0;
    if (!(in >> number)) {
        return 0;
    }
    if (!in.eof()) {
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return number;
}

}  // namespace tamsor
