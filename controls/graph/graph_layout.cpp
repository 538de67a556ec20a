/*
 * Divides a graph's bounds among its parts. The constructor sets the fonts, then each step cuts
 * its share off `plot`: title at the top, buttons at the bottom, key at the left, margins last.
 * Every step starts from what the one before left, so the order matters. The static size functions
 * work from the model alone, with the same font floor and gaps, and have to change along with the
 * placing steps.
 */
#include "controls/graph/graph_layout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "controls/common/drawing.h"
#include "controls/graph/graph_model.h"

namespace tamsor {

namespace {

// Below six points, text is no longer readable on a screen.
constexpr int kSmallestTextFont = 60;
constexpr int kSmallestTextPixels = 8;

// The description's lines, cut into pieces no wider than `width`; at most `maxRows` of them.
QStringList DescriptionRows(QString text, const QFontMetrics& metrics, int width, int maxRows) {
    QStringList rows;
    for (QString line : text.replace("\r\n", "\n").replace('\t', "     ").split('\n')) {
        do {
            // A piece takes at least one character even if that is wider than `width`, or the loop
            // would never end. An empty line still passes once and yields an empty row.
            qsizetype length = 1;
            while (length < line.size() && metrics.horizontalAdvance(line, length + 1) <= width) {
                ++length;
            }
            if (rows.size() >= maxRows) {
                return rows;
            }
            rows.append(line.left(length));
            line.remove(0, length);
        } while (!line.isEmpty());
    }
    return rows;
}

}  // namespace

GraphLayout::GraphLayout(const GraphModel& model, const Box& area) : bounds(area), plot(area.Grown(-kGap)) {
    // The geometric mean of both sides: 600 by 400 pixels gives 489.9, hence a title font of 139
    // tenths of a point and a text font of 108. A negative product is raised to 0, as its root
    // would not be a number.
    const double size = std::sqrt(std::max(1.0 * bounds.Width() * bounds.Height(), 0.0));
    titleFont = Font(std::max(static_cast<int>(size * 2 / 7), kSmallestTextFont));
    textFont = Font(std::max(static_cast<int>(size * 2 / 9), kSmallestTextFont));
    const QFontMetrics metrics(textFont);
    textHeight = metrics.height();
    charWidth = metrics.horizontalAdvance('W');

    if (!model.title.isEmpty()) {
        plot.top += QFontMetrics(titleFont).height() + kGap;
    }
    PlaceButtons(model);
    PlaceKey(model);
    LeaveMargins(model);
}

QFont GraphLayout::Font(int tenthsOfPoint) {
    return ControlFont("CG Times", "DejaVu Sans", tenthsOfPoint);
}

namespace {

int ButtonWidth(const GraphModel& model, const QFontMetrics& metrics) {
    int width = 0;
    for (const GraphButton& button : model.buttons) {
        width = std::max(width, metrics.horizontalAdvance(button.label) + metrics.horizontalAdvance('W'));
    }
    return width;
}

// Both the fitting loop and the smallest width use this sum, so they agree on when a row fits.
// Three buttons 50 wide take 3 * 50 + 2 * 3 = 156 pixels.
int ButtonRowWidth(const GraphModel& model, const QFontMetrics& metrics) {
    const int count = static_cast<int>(model.buttons.size());
    return count * ButtonWidth(model, metrics) + std::max(count - 1, 0) * GraphLayout::kGap;
}

}  // namespace

int GraphLayout::SmallestButtonRowWidth(const GraphModel& model) {
    if (model.buttons.empty()) {
        return 0;
    }
    QFont font = Font(kSmallestTextFont);
    font.setPixelSize(kSmallestTextPixels);
    return ButtonRowWidth(model, QFontMetrics(font)) + 2 * kGap;
}

int GraphLayout::SmallestHeight(const GraphModel& model) {
    QFont font = Font(kSmallestTextFont);
    font.setPixelSize(kSmallestTextPixels);
    const int line = QFontMetrics(font).height();
    int height = 2 * kGap;
    if (!model.title.isEmpty()) {
        height += line + kGap;
    }
    if (!model.buttons.empty()) {
        height += 2 * line + 2 * kGap;
    }
    const auto keyed =
        std::ranges::count_if(model.sets, [](const CGraphDataSet& set) { return !set.keyText.isEmpty(); });
    // The key's column, or else room for a plot with a line of tic labels above and below it.
    return height + std::max(static_cast<int>(keyed) * line + 2 * kGap, 4 * line);
}

// Not clipped: a sample outside `display` gets an x outside the plot. With 100 to 300 shown on 400
// pixels, sample 150 lies 100 pixels from the left edge. The leading 1.0 keeps fractions of a
// pixel.
double GraphLayout::SampleX(GraphRange display, qint64 sample) const {
    return display.Width() > 0 ? plot.left + 1.0 * plot.Width() * (sample - display.min) / display.Width()
                               : plot.left;
}

// The index also fits the model's buttons, because PlaceButtons adds one box for each in the same
// order.
int GraphLayout::ButtonAt(QPoint point) const {
    const auto found =
        std::ranges::find_if(buttons, [point](const Box& box) { return box.Surrounds(point); });
    return found != buttons.end() ? static_cast<int>(found - buttons.begin()) : -1;
}

void GraphLayout::PlaceButtons(const GraphModel& model) {
    const int count = static_cast<int>(model.buttons.size());
    if (count == 0) {
        return;
    }
    // Every button as wide as the widest label; the font shrinks until the row fits between the edges.
    buttonFont = textFont;
    while (ButtonRowWidth(model, QFontMetrics(buttonFont)) > bounds.Width() - 2 * kGap &&
           buttonFont.pixelSize() > kSmallestTextPixels) {
        buttonFont.setPixelSize(buttonFont.pixelSize() - 1);
    }
    const QFontMetrics metrics(buttonFont);
    const int width = ButtonWidth(model, metrics);
    const int lineHeight = metrics.height();
    const int height = 2 * lineHeight;
    const int top = plot.bottom - height - kGap;
    // Centres the row: around x 300, three buttons 50 wide start at 300 - 3 - 75 = 222 and end at
    // 378.
    int x = bounds.Center().x() - kGap * (count - 1) / 2 - width * count / 2;
    for (int i = 0; i < count; ++i, x += width + kGap) {
        buttons.push_back({x, top, x + width, top + height});
    }
    plot.bottom = top - kGap;
}

void GraphLayout::PlaceKey(const GraphModel& model) {
    // About 16 percent of the plot's width, 80 of 500 pixels; narrower rows give the rest back to
    // the plot below.
    const int columnWidth = plot.Width() / 5 - plot.Width() / 25;
    const int inset = columnWidth / 20;
    const auto keyed =
        std::ranges::count_if(model.sets, [](const CGraphDataSet& set) { return !set.keyText.isEmpty(); });
    // The key's font shrinks until every entry fits above the plot's bottom.
    keyFont = textFont;
    while (keyed * QFontMetrics(keyFont).height() > plot.bottom - plot.top - inset &&
           keyFont.pixelSize() > kSmallestTextPixels) {
        keyFont.setPixelSize(keyFont.pixelSize() - 1);
    }
    const QFontMetrics metrics(keyFont);
    keyRowHeight = metrics.height();
    QPoint next(plot.left + inset, plot.top + inset);
    int widest = 0;
    const auto addRow = [&](const QString& text, std::optional<QColor> swatch) {
        // A row that would run below the plot is left out whole rather than cut.
        if (next.y() + keyRowHeight > plot.bottom) {
            return;
        }
        const int indent = swatch ? keyRowHeight + kGap : 0;
        keyRows.push_back({next, text, swatch});
        widest = std::max(widest, inset + indent + metrics.horizontalAdvance(text));
        next.ry() += keyRowHeight;
    };

    for (const CGraphDataSet& set : model.sets) {
        if (!set.keyText.isEmpty()) {
            addRow(set.keyText, set.color);
        }
    }
    if (!model.description.isEmpty()) {
        // An empty row parts the description from the key entries, if there are any.
        next.ry() += keyRows.empty() ? 0 : keyRowHeight;
        const int room = std::max(plot.bottom - next.y(), 0) / keyRowHeight;
        for (const QString& row : DescriptionRows(model.description, metrics, columnWidth - inset, room)) {
            addRow(row, std::nullopt);
        }
    }
    if (!keyRows.empty()) {
        plot.left += std::min(columnWidth, widest) + kGap;
    }
}

void GraphLayout::LeaveMargins(const GraphModel& model) {
    plot.right -= plot.Width() / 20;
    plot.left += charWidth / 2;
    plot.top += textHeight / 2;
    plot.bottom -= textHeight / 2;

    // Label positions are noted before their own space is taken away, so the labels lie outside
    // the final plot.
    labelXBottom = plot.bottom;
    if (!model.labelX.isEmpty()) {
        plot.bottom -= kGap + textHeight;
    }
    labelYTop = plot.top;
    if (!model.labelY.isEmpty()) {
        // The label of the highest tic is centred on the top of the plot, so it needs half a line more.
        plot.top += textHeight + kGap + (model.tics.countY > 0 ? textHeight / 2 : 0);
    }
    if (model.tics.countX > 0) {
        plot.bottom -= kTicLength + kGap + textHeight;
    }
    if (model.timeRuler) {
        plot.bottom -= kTicLength + kGap + textHeight + 2;
    }
    if (model.tics.countY > 0) {
        plot.left += kTicLength + charWidth * model.ticLabelChars + kGap;
    }
    // Without `firstQuadrant` the plot gets an odd height, 300 becoming 299. This has to stay the
    // last step, since a margin taken later could make it even again.
    if (!model.firstQuadrant && plot.Height() % 2 == 0) {
        ++plot.top;
    }
}

}  // namespace tamsor
