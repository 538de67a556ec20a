/*
 * Splits a metrics text into rows of name and value, and divides a width among pages. Both
 * functions work on their arguments alone and keep no state.
 */
#include "app/calls/fax/fax_page_layout.h"

#include <string_view>

namespace tamsor {

std::vector<FaxMetricRow> ParseFaxMetricRows(const std::string& text) {
    // Longer lines are cut, as the metrics never write one.
    constexpr std::size_t kMaxLineLength = 259;
    std::vector<FaxMetricRow> rows;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        // Without a newline `end` is npos, the largest value, so the limit still holds for the
        // last line.
        const std::string_view line = rest.substr(0, std::min(end, kMaxLineLength));
        // Drops the whole line, including what was cut off.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t colon = line.find(':');
        // "Speed: 14400" becomes "Speed" and " 14400", its space kept; a line without a colon
        // gives no row.
        if (colon != std::string_view::npos) {
            rows.push_back({QString::fromUtf8(line.data(), static_cast<qsizetype>(colon)),
                            QString::fromUtf8(line.substr(colon + 1).data(),
                                              static_cast<qsizetype>(line.size() - colon - 1))});
        }
    }
    return rows;
}

std::vector<int> LayOutFaxPages(int width, int count) {
    if (count <= 0) {
        return {};
    }
    std::vector<int> widths(static_cast<std::size_t>(count), width / count);
    // A width of 1000 for three pages gives 333, 333 and 334.
    widths.back() += width % count;
    return widths;
}

}  // namespace tamsor
