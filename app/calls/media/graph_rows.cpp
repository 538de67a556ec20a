#include "app/calls/media/graph_rows.h"

#include <algorithm>

namespace tamsor {

GraphRowLayout LayOutGraphRows(std::span<const GraphRowInput> rows, int height, int graphSize, int gap) {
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
    const int remainder = shown == 0 ? 0 : (height - hiddenHeight) % shown;
    const bool scrolls = count >= 3;
    const int fair = height / count;
    const int spacing = scrolls && graphSize > fair ? gap : 0;

    int y = 0;
    bool firstShown = true;
    for (const GraphRowInput& row : rows) {
        int rowHeight = row.hiddenHeight;
        if (row.shown) {
            rowHeight = scrolls ? std::max(graphSize, fair) : share + (firstShown ? remainder : 0);
            firstShown = false;
        }
        layout.rows.push_back({y, rowHeight});
        y += rowHeight + spacing;
    }
    if (scrolls && graphSize * count > height) {
        layout.scrollMax = (graphSize + kGraphPageGap) * count - height;
    }
    return layout;
}

bool IsValidGraphSize(int value, int fitSize) {
    return value == fitSize || (value >= fitSize && value <= kMaxGraphSize);
}

}  // namespace tamsor
