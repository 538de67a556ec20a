/*
 * Turns a height and a list of rows into a place for each row and a scroll range. With three rows
 * or more, hidden ones counted, the shown rows take a common size; one or two share what the
 * hidden strips leave.
 */
#include "app/calls/media/graph_rows.h"

#include <algorithm>

namespace tamsor {

GraphRowLayout LayOutGraphRows(std::span<const GraphRowInput> rows, int height, int graphSize, int gap,
                               int least) {
    GraphRowLayout layout;
    const int count = static_cast<int>(rows.size());
    if (count == 0) {
        return layout;
    }
    int hiddenHeight = 0;
    int shown = 0;
    for (const GraphRowInput& row : rows) {
        shown += row.shown ? 1 : 0;
        hiddenHeight += row.shown ? 0 : row.hiddenHeight;
    }
    const int share = shown == 0 ? 0 : (height - hiddenHeight) / shown;
    // The first shown row takes the rounding rest, so that the rows fill the height exactly: 301
    // over two rows gives 151 and 150.
    const int remainder = shown == 0 ? 0 : (height - hiddenHeight) % shown;
    const bool many = count >= 3;
    const bool cramped = !many && shown > 0 && share < least;
    const int fair = height / count;
    const int rowSize = std::max(graphSize, least);
    const int spacing = (many && rowSize > fair) || cramped ? gap : 0;

    int y = 0;
    bool firstShown = true;
    for (const GraphRowInput& row : rows) {
        int rowHeight = row.hiddenHeight;
        if (row.shown) {
            rowHeight = many      ? std::max(rowSize, fair)
                        : cramped ? least
                                  : share + (firstShown ? remainder : 0);
            firstShown = false;
        }
        layout.rows.push_back({y, rowHeight});
        y += rowHeight + spacing;
    }
    if (many && rowSize * count > height) {
        layout.scrollMax = (rowSize + kGraphPageGap) * count - height;
    } else if (cramped) {
        // Two rows with a least height of 200 and a gap of 10 in a height of 300 end at 420, which
        // gives a range of 120.
        layout.scrollMax = std::max(y - height, 0);
    }
    return layout;
}

bool IsValidGraphSize(int value, int fitSize) {
    return value == fitSize || (value >= fitSize && value <= kMaxGraphSize);
}

}  // namespace tamsor
