/*
 * Turns a ladder model, a style and a bounding box into pixel positions for one page. The
 * constructor cuts the box into a time column, two overflow columns and the node region between
 * them; page size and scroll then decide which rows and positions are on the page. ColumnX and
 * RowBottom map those to pixels, and arrows, labels, bands and hit boxes are built on the two.
 * SetPageSize has to come before TurnToPage, which multiplies by the page size.
 */
#include "controls/ladder/ladder_layout.h"

#include <QFontMetricsF>
#include <cmath>
#include <cstdlib>

#include "controls/ladder/ladder_model.h"

namespace tamsor {

namespace {

constexpr int kBarHalfWidth = 5;
constexpr int kThickPenWidth = 4;
// Labels come from captured text, which can be far longer than any screen is wide.
constexpr int kMaxLabelLength = 400;
// Rows further away than this are off every page; the limit keeps their pixels within an int.
constexpr int kMaxRowDistance = 100'000;

QString TimeTemplate(TimeFormat format) {
    switch (format) {
    case TimeFormat::Absolute:
    case TimeFormat::DeltaToBase:
        return "XX:XX:XX.XXXXXX";
    case TimeFormat::DeltaToPrevious:
        return "XXX.XXXXXX";
    default:
        return "XX/XX/XX XX:XX:XX.XXXXXX";
    }
}

// How far a label keeps from the lifeline on either side of it: half the bar, its outline, and the length
// of an arrowhead, which the label being centred must leave room for at both ends.
int LabelClearance(int arrowSize) {
    return kBarHalfWidth + LadderLayout::kPenWidth + arrowSize;
}

// Rounds up: 7 items at 3 a page make (7 + 2) / 3 = 3 pages. A page that holds nothing gives 0
// pages, not a division by zero.
int PagesFor(int count, int perPage) {
    return perPage > 0 ? (count + perPage - 1) / perPage : 0;
}

}  // namespace

LadderLayout::LadderLayout(const LadderModel& model, const LadderStyle& style, const Box& bounds,
                           LadderMedium medium)
    : model_(model), style_(style), metrics_(style.font), bounds_(bounds) {
    const int bottomMargin = medium == LadderMedium::Paper ? 2 * kGap : kGap;
    // The top margin holds the node labels: one text line with a gap above and below it, which is
    // where NodeLabel puts them.
    area_ = {bounds.left + kGap, bounds.top + metrics_.height() + 2 * kGap, bounds.right - kGap,
             bounds.bottom - bottomMargin};

    const int overflowWidth = metrics_.horizontalAdvance('X');
    const int timeEnd = area_.left + kGap + metrics_.horizontalAdvance(TimeTemplate(style.timeFormat));
    leftOverflow_ = {timeEnd, area_.top, timeEnd + overflowWidth, area_.bottom};
    rightOverflow_ = {area_.right - overflowWidth, area_.top, area_.right, area_.bottom};
    nodeRegion_ = {leftOverflow_.right + kGap, area_.top, rightOverflow_.left - kGap, area_.bottom};
    // Room for a label over its arrow. With arrowSize 10 and text 16 high a row is 26: the shaft
    // lies 5 above the row's bottom, a thin arrow's label ends 2 above that and starts 23 above
    // the bottom, inside the row.
    rowHeight_ = style.arrowSize + metrics_.height();
    // Has to come last, since Capacity reads nodeRegion_ and rowHeight_.
    SetPageSize(Capacity());
}

QString LadderLayout::DrawnLabel(const QString& label) {
    QString line = label.left(kMaxLabelLength);
    for (QChar& character : line) {
        if (character.category() == QChar::Other_Control) {
            character = QChar::Space;
        }
    }
    return line;
}

int LadderLayout::ColumnWidthFor(const QFont& font, const QString& label, int arrowSize) {
    return ColumnWidthForText(static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(label))),
                              arrowSize);
}

// Neighbouring lifelines stand a column and a gap apart.
int LadderLayout::ColumnWidthForText(int textWidth, int arrowSize) {
    // With a 100-pixel text and arrowSize 10 the clearance is 17 a side, so the column is 100 + 34
    // - 5 = 129. Lifelines then stand 134 apart and ArrowLabel finds 134 - 34 = 100 pixels of
    // room, an exact fit.
    return textWidth + 2 * LabelClearance(arrowSize) - kGap;
}

QSize LadderLayout::PictureSize(const LadderStyle& style, LadderPageSize page) {
    const QFontMetrics metrics(style.font);
    const int margins =
        metrics.horizontalAdvance(TimeTemplate(style.timeFormat)) + 2 * metrics.horizontalAdvance('X');
    const int rowHeight = style.arrowSize + metrics.height();
    return {style.columnWidth * page.nodes + (page.nodes + 3) * kGap + margins + 1,
            (page.events + 1) * rowHeight + (page.events + 2) * kGap};
}

// The margins around the node region: a gap at either side of the area, after the time column and on the
// inner side of either overflow column.
int LadderLayout::WidthFitting(const LadderStyle& style, int columns) {
    const QFontMetrics metrics(style.font);
    const int margins = 5 * kGap + metrics.horizontalAdvance(TimeTemplate(style.timeFormat)) +
                        2 * metrics.horizontalAdvance('X');
    return margins + std::max(columns, 1) * (style.columnWidth + kGap) - kGap;
}

// The added gap stands for the one the last column lacks: a region 400 wide with columns of 130
// holds 405 / 135 = 3. Bounds too small for the margins give a negative size, which ends as 0.
LadderPageSize LadderLayout::Capacity() const {
    return {std::max((area_.Height() + kGap) / (rowHeight_ + kGap), 0),
            std::max((nodeRegion_.Width() + kGap) / (style_.columnWidth + kGap), 0)};
}

int LadderLayout::WidestColumnFitting(int columns) const {
    return columns > 0 ? std::max((nodeRegion_.Width() + kGap) / columns - kGap, 0) : 0;
}

void LadderLayout::SetPageSize(LadderPageSize page) {
    page_ = {page.events, std::min(page.nodes, model_.NodeCount())};
}

int LadderLayout::PagesAcross() const {
    return PagesFor(model_.NodeCount(), page_.nodes);
}

int LadderLayout::PageCount() const {
    // Widened before multiplying: 300,000 pages down by 10,000 across is 3 billion, more than an
    // int holds.
    const qint64 pages = qint64{PagesFor(model_.EventCount(), page_.events)} * PagesAcross();
    return static_cast<int>(std::min<qint64>(pages, std::numeric_limits<int>::max()));
}

// With 3 pages across, page 5 has index 4 and starts one page down and one across. Numbers below 1
// mean the first page; the upper end is the caller's to keep, from PageCount.
void LadderLayout::TurnToPage(int pageNumber) {
    const int across = PagesAcross();
    const int index = std::max(pageNumber, 1) - 1;
    scroll_ = across > 0 ? LadderScroll{page_.events * (index / across), page_.nodes * (index % across)}
                         : LadderScroll{};
}

int LadderLayout::EndRow() const {
    return std::min(scroll_.row + page_.events, model_.EventCount());
}

int LadderLayout::EndColumn() const {
    return std::min(scroll_.column + page_.nodes, model_.NodeCount());
}

Box LadderLayout::NodeBar(int position) const {
    const int x = ColumnX(position);
    return {x - kBarHalfWidth, nodeRegion_.top, x + kBarHalfWidth, nodeRegion_.bottom};
}

LadderText LadderLayout::NodeLabel(int position, bool whole) const {
    const QString label = DrawnLabel(model_.NodeLabel(model_.NodeAt(position)));
    // A label may take the distance between two lifelines, so that centred neighbours do not
    // overlap. A column alone on the page has no neighbour and keeps its label.
    const QString shown = !whole && EndColumn() - FirstColumn() > 1
                              ? metrics_.elidedText(label, Qt::ElideMiddle, style_.columnWidth + kGap)
                              : label;
    LadderText text = CenteredText(shown, ColumnX(position), nodeRegion_.top - kGap);
    text.elided = shown != label;
    return text;
}

LadderText LadderLayout::TimeText(int row) const {
    const LadderEventTime& time = model_.Event(row)->time;
    const double reference =
        style_.timeFormat == TimeFormat::DeltaToPrevious ? time.delta : style_.baseFrameTime;
    const QString text = QString::fromStdString(
        FormatFrameTime(style_.timeFormat, reference, time.seconds, time.microseconds));
    const int bottom = RowBottom(row);
    return {text,
            {area_.left, bottom - metrics_.height(), area_.left + metrics_.horizontalAdvance(text), bottom}};
}

LadderArrow LadderLayout::Arrow(int row) const {
    const CLadderEvent& event = *model_.Event(row);
    const int origin = model_.PositionOf(event.origin);
    const int destination = model_.PositionOf(event.destination);
    int from = ColumnX(origin);
    int to = ColumnX(destination);
    const int bottom = RowBottom(row);

    LadderArrow arrow;
    // Two ends off the same side map to one overflow column and so to one x. Ends off opposite
    // sides differ in x, and that arrow runs right across the page. An unknown node has position
    // -1 and counts as off the left.
    if (!IsVisible(origin) && !IsVisible(destination) && from == to) {
        const Box& margin = origin < FirstColumn() ? leftOverflow_ : rightOverflow_;
        arrow.isCross = true;
        arrow.cross = {margin.left, bottom - style_.arrowSize, margin.right, bottom};
        return arrow;
    }
    if (from > to) {
        --from;
        --to;
    }
    // std::minmax returns references here, so from and to have to keep their values from this
    // point on.
    const auto [left, right] = std::minmax(from, to);
    arrow.outline = ArrowOutline(from, to, ArrowY(row));
    arrow.penWidth = event.thick ? kThickPenWidth : kPenWidth;
    arrow.label = ArrowLabel(row, origin, destination, ArrowY(row) - arrow.penWidth);
    // The label widens the box where it reaches past the arrow, as for an arrow from a node to
    // itself, whose ends share one x and whose label lies to the right.
    arrow.hitBox = Box{std::min(left, arrow.label.box.left), bottom - rowHeight_ - metrics_.height(),
                       std::max(right, arrow.label.box.right), bottom}
                       .Grown(kGap);
    return arrow;
}

Box LadderLayout::Band(const LadderEventPair& pair) const {
    const CLadderEvent& first = *model_.Event(pair.first);
    const CLadderEvent& second = *model_.Event(pair.second);
    const auto [leftmost, rightmost] =
        std::minmax({model_.PositionOf(first.origin), model_.PositionOf(first.destination),
                     model_.PositionOf(second.origin), model_.PositionOf(second.destination)});
    if (!IsVisible(leftmost) && !IsVisible(rightmost)) {
        return {};
    }
    // The braces choose the overload that returns copies; the two-argument form would return
    // references to temporaries that are gone by the next line.
    const auto [top, bottom] = std::minmax({ArrowY(pair.first), ArrowY(pair.second)});
    return Box{ColumnX(leftmost), top, ColumnX(rightmost), bottom}.ClippedTo(nodeRegion_);
}

std::vector<LadderHitItem> LadderLayout::HitItems() const {
    std::vector<LadderHitItem> items;
    for (int position = FirstColumn(); position < EndColumn(); ++position) {
        items.push_back({NodeBar(position).Grown(kGap), {LadderItemKind::Node, model_.NodeAt(position)}});
    }
    for (int row = FirstRow(); row < EndRow(); ++row) {
        // A cross gets no item, so it cannot be hit.
        if (const LadderArrow arrow = Arrow(row); !arrow.isCross) {
            items.push_back({arrow.hitBox, {LadderItemKind::Event, row}});
        }
    }
    return items;
}

int LadderLayout::ColumnX(int position) const {
    // Positions off one side of the page share a single x, which Arrow relies on to recognise a
    // cross.
    if (!IsVisible(position)) {
        return (position < FirstColumn() ? leftOverflow_ : rightOverflow_).Center().x();
    }
    return nodeRegion_.left + (position - FirstColumn()) * (style_.columnWidth + kGap) +
           style_.columnWidth / 2;
}

int LadderLayout::RowBottom(int row) const {
    const int distance = std::clamp(row - FirstRow(), -kMaxRowDistance, kMaxRowDistance);
    return area_.top + distance * (rowHeight_ + kGap) + rowHeight_;
}

// A square on the origin, the shaft, and a head whose tip touches the destination.
QPolygon LadderLayout::ArrowOutline(int from, int to, int y) const {
    // The direction from the tip back to the origin. For from 100, to 300 and arrowSize 10 it is
    // -1: the square spans 98 to 102, and the head starts at 290 and reaches 5 to either side of
    // the shaft.
    const int back = from > to ? 1 : -1;
    const int quarter = style_.arrowSize / 4;
    const int inner = from - back * quarter;
    const int outer = from + back * quarter;
    const int neck = to + back * style_.arrowSize;
    const int barb = back * (style_.arrowSize / 2);
    return QList<QPoint>{{inner, y},
                         {inner, y - quarter},
                         {outer, y - quarter},
                         {outer, y + quarter},
                         {inner, y + quarter},
                         {inner, y},
                         {neck, y},
                         {neck, y - barb},
                         {to, y},
                         {neck, y + barb},
                         {neck, y}};
}

// A label keeps between two neighbouring lifelines: over an arrow that passes others it takes the column at
// the arrow's middle, the one on the origin's side when a lifeline stands there; an arrow from a node to
// itself has the column right of it. What does not fit is shortened, so that no label ever covers a
// lifeline or an arrowhead.
LadderText LadderLayout::ArrowLabel(int row, int origin, int destination, int bottom) const {
    const auto [low, high] = std::minmax(origin, destination);
    std::vector<int> stops{ColumnX(low)};
    for (int position = std::max(low + 1, FirstColumn()); position < std::min(high, EndColumn());
         ++position) {
        stops.push_back(ColumnX(position));
    }
    stops.push_back(low == high ? stops.front() + style_.columnWidth + kGap : ColumnX(high));
    const int columns = static_cast<int>(stops.size()) - 1;
    const bool originOnLeft = origin < destination;
    // From position 0 to 4, with those between visible, there are 4 columns and a lifeline in the
    // middle: the label takes column 1, or column 2 when the arrow runs from 4 to 0. An odd count
    // has a true middle.
    const int column = columns % 2 == 1 || !originOnLeft ? columns / 2 : columns / 2 - 1;
    const int left = stops[column];
    const int right = stops[column + 1];

    const QString whole = DrawnLabel(model_.EventLabel(row));
    const int room = right - left - 2 * LabelClearance(style_.arrowSize);
    LadderText label{whole};
    int width = metrics_.horizontalAdvance(whole);
    // Room can be negative, and an empty label would then count as too wide, hence the first test.
    // A label with no room at all is dropped but still marked elided.
    if (!whole.isEmpty() && width > room) {
        label.text = room > 0 ? metrics_.elidedText(whole, Qt::ElideRight, room) : QString();
        label.elided = true;
        width = metrics_.horizontalAdvance(label.text);
    }
    const int x = left + (right - left + 1) / 2 - width / 2;
    label.box = {x, bottom - metrics_.height(), x + width, bottom};
    return label;
}

// A long text moves sideways rather than cover the time column or leave the page.
LadderText LadderLayout::CenteredText(const QString& text, int x, int bottom) const {
    const int width = metrics_.horizontalAdvance(text);
    // With a right edge at 800, a 200-pixel text centred on 750 starts at 600 instead of 650. The
    // left edge is applied last, so a text wider than the bounds starts there.
    const int left = std::max(std::min(x - width / 2, bounds_.right - width), bounds_.left);
    return {text, {left, bottom - metrics_.height(), left + width, bottom}};
}

}  // namespace tamsor
