// Where everything on one page of a ladder lies, in screen pixels. The screen, the printer and the
// metafile share it, and so does hit testing. Interface thread.
#pragma once

#include <QFontMetrics>
#include <QPolygon>
#include <vector>

#include "controls/ladder/ladder_types.h"
#include "engine/base/frame_time.h"

namespace tamsor {

class LadderModel;
struct LadderEventPair;

enum class LadderMedium { Screen, Paper, Metafile };

struct LadderStyle {
    QFont font;
    int arrowSize = 10;
    int columnWidth = 130;
    TimeFormat timeFormat = TimeFormat::Absolute;
    double baseFrameTime = 0;
    bool fillPairs = false;
};

// Where the visible part of a ladder starts.
struct LadderScroll {
    int row = 0;
    int column = 0;

    bool operator==(const LadderScroll&) const = default;
};

struct LadderText {
    QString text;
    Box box;
    // Shortened with "…" to the room it has; the whole text is the model's.
    bool elided = false;
};

struct LadderArrow {
    // Both ends lie beyond the same side of the page: a cross in that margin stands for the arrow.
    bool isCross = false;
    Box cross;

    QPolygon outline;
    int penWidth = 0;
    LadderText label;
    Box hitBox;
};

// Valid as long as the model does not change.
class LadderLayout {
public:
    static constexpr int kGap = 5;
    static constexpr int kPenWidth = 2;

    // Starts at the first row and column, with as many of each as fit.
    LadderLayout(const LadderModel& model, const LadderStyle& style, const Box& bounds, LadderMedium medium);

    // The size of a picture that holds exactly one page.
    static QSize PictureSize(const LadderStyle& style, LadderPageSize page);
    // The narrowest screen whose node region holds `columns` columns side by side.
    static int WidthFitting(const LadderStyle& style, int columns);
    // The column width that lets an arrow's label in this font lie between the two lifelines, clear of
    // the arrowhead at either end.
    static int ColumnWidthFor(const QFont& font, const QString& label, int arrowSize);
    // The same for a label `textWidth` pixels wide.
    static int ColumnWidthForText(int textWidth, int arrowSize);
    // A label as it is drawn: on one line, and no longer than any page is wide.
    static QString DrawnLabel(const QString& label);

    // What the bounds have room for, however few nodes there are.
    LadderPageSize Capacity() const;
    // The widest column width at which `columns` columns fit side by side; 0 when none does.
    int WidestColumnFitting(int columns) const;
    void SetPageSize(LadderPageSize page);
    void ScrollTo(LadderScroll scroll) { scroll_ = scroll; }
    // Pages count from 1 and run across the nodes first, then down the events.
    int PageCount() const;
    void TurnToPage(int pageNumber);

    const LadderModel& Model() const { return model_; }
    const LadderStyle& Style() const { return style_; }
    const Box& Bounds() const { return bounds_; }
    int Ascent() const { return metrics_.ascent(); }
    int FirstRow() const { return scroll_.row; }
    int EndRow() const;
    int FirstColumn() const { return scroll_.column; }
    int EndColumn() const;

    Box NodeBar(int position) const;
    // Shortened to its column unless `whole`.
    LadderText NodeLabel(int position, bool whole) const;
    LadderText TimeText(int row) const;
    LadderArrow Arrow(int row) const;
    // Empty when the pair's outermost nodes are both out of sight.
    Box Band(const LadderEventPair& pair) const;

    // The nodes in display order, then the events.
    std::vector<LadderHitItem> HitItems() const;

private:
    bool IsVisible(int position) const { return position >= FirstColumn() && position < EndColumn(); }
    int PagesAcross() const;
    int ColumnX(int position) const;
    int RowBottom(int row) const;
    int ArrowY(int row) const { return RowBottom(row) - style_.arrowSize / 2; }
    QPolygon ArrowOutline(int from, int to, int y) const;
    LadderText CenteredText(const QString& text, int x, int bottom) const;
    LadderText ArrowLabel(int row, int origin, int destination, int bottom) const;

    const LadderModel& model_;
    LadderStyle style_;
    QFontMetrics metrics_;
    Box bounds_;
    Box area_;
    Box leftOverflow_;
    Box rightOverflow_;
    Box nodeRegion_;
    int rowHeight_ = 0;
    LadderPageSize page_;
    LadderScroll scroll_;
};

}  // namespace tamsor
