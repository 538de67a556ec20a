// How the rows of the media pane share its height: one row a stream, in the metrics column and on both
// graph pages alike. No widget.
#pragma once

#include <span>
#include <vector>

namespace tamsor {

inline constexpr int kMaxGraphSize = 400;
inline constexpr int kDefaultGraphSize = 200;
inline constexpr int kGraphPageGap = 10;

struct GraphRowInput {
    bool shown = true;
    // What a row without content keeps: its title strip.
    int hiddenHeight = 0;
};

struct GraphRowPlace {
    int y = 0;
    int height = 0;
};

struct GraphRowLayout {
    std::vector<GraphRowPlace> rows;
    // The pages scroll from 0 to this; only with three rows or more.
    int scrollMax = 0;
};

// The row of each window: whether it shows its content, and the height it keeps when it does not.
template <class Window>
std::vector<GraphRowInput> RowInputs(const std::vector<Window*>& windows,
                                     int (Window::*hiddenHeight)() const) {
    std::vector<GraphRowInput> rows;
    for (const Window* window : windows) {
        rows.push_back({window->IsShown(), (window->*hiddenHeight)()});
    }
    return rows;
}

// With one or two rows they fill the height; with more each is the graph size tall, or a fair share when
// that is more, and the rows scroll. No shown row is lower than `least`, the height that a graph needs to be
// read: one or two rows that would share less than that take it and scroll as more rows do.
GraphRowLayout LayOutGraphRows(std::span<const GraphRowInput> rows, int height, int graphSize, int gap,
                               int least = 0);

// The sizing dialog takes what lies between the fitting size and the largest size, and always the fitting
// size itself, even where that is larger.
bool IsValidGraphSize(int value, int fitSize);

}  // namespace tamsor
