// Where the parts of a graph lie within its bounds, in screen pixels. Interface thread.
#pragma once

#include <QFont>
#include <optional>
#include <vector>

#include "controls/common/box.h"
#include "controls/graph/graph_types.h"

namespace tamsor {

struct GraphModel;

// A line of the column left of the plot: a key entry with its colour, or a piece of the description.
struct GraphKeyRow {
    QPoint topLeft;
    QString text;
    std::optional<QColor> swatch;
};

struct GraphLayout {
    static constexpr int kGap = 3;
    static constexpr int kTicLength = 5;

    GraphLayout() = default;
    GraphLayout(const GraphModel& model, const Box& bounds);

    static QFont Font(int tenthsOfPoint);
    // The width that the model's buttons need in the smallest font they are given.
    static int SmallestButtonRowWidth(const GraphModel& model);
    // The height that shows the title, the whole key and the buttons in the smallest fonts they are given.
    static int SmallestHeight(const GraphModel& model);

    // The x of a sample while `display` fills the plot.
    double SampleX(GraphRange display, qint64 sample) const;
    // -1 where there is no button.
    int ButtonAt(QPoint point) const;

    Box bounds;
    Box plot;
    std::vector<Box> buttons;
    std::vector<GraphKeyRow> keyRows;
    int labelXBottom = 0;
    int labelYTop = 0;

    // Text grows with the graph.
    QFont titleFont;
    QFont textFont;
    // The text font, or a smaller one where the row of buttons would not fit the graph's width.
    QFont buttonFont;
    // The text font, or a smaller one where the key's rows would not fit the graph's height; rows that do
    // not fit even so are left out whole.
    QFont keyFont;
    int keyRowHeight = 0;
    int textHeight = 0;
    int charWidth = 0;

private:
    void PlaceButtons(const GraphModel& model);
    void PlaceKey(const GraphModel& model);
    void LeaveMargins(const GraphModel& model);
};

}  // namespace tamsor
