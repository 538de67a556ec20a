// Writes one line of a stream report. Any thread.
#pragma once

// The "label:value" lines of the stream reports, unaffected by the stream's locale.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tamsor {

inline void WriteReportLine(std::ostream& out, std::string_view label, std::string_view value) {
    out << label << value << '\n';
}

inline void WriteReportLine(std::ostream& out, std::string_view label, std::int64_t value) {
    WriteReportLine(out, label, std::to_string(value));
}

}  // namespace tamsor
