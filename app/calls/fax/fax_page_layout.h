// What the fax pages show and where, without widgets: the rows of a metrics text and the widths of the
// pages side by side. Interface thread.
#pragma once

#include <QString>
#include <vector>

namespace tamsor {

struct FaxMetricRow {
    QString metric;
    QString value;
};

// A row for each line with a colon: the text before the first colon, and all after it as it stands.
std::vector<FaxMetricRow> ParseFaxMetricRows(const std::string& text);

// `count` pages share `width` equally, and the last also takes what the division leaves.
std::vector<int> LayOutFaxPages(int width, int count);

}  // namespace tamsor
