#include "controls/ladder/ladder_layout.h"

#include <gmock/gmock.h>

#include "controls/common/drawing.h"
#include "controls/ladder/ladder_model.h"

namespace tamsor {
namespace {

constexpr int kArrowSize = 9;
// Half a node's bar and its outline, which straddles the bar's edge.
constexpr int kBarReach = 5 + LadderLayout::kPenWidth / 2;
// How far a label keeps from a lifeline: the bar, its whole outline and an arrowhead.
constexpr int kClearance = 5 + LadderLayout::kPenWidth + kArrowSize;
constexpr QChar kEllipsis(0x2026);

QFont LadderFont() {
    return ControlFont("Lucida Console", "DejaVu Sans Mono", 80);
}

LadderModel ModelOf(int nodes, const std::vector<std::tuple<int, int, QString>>& arrows) {
    LadderModel model;
    for (int node = 0; node < nodes; ++node) {
        model.SetNodeLabel(model.AddNode(), QString("10.0.0.%1").arg(node + 1));
    }
    for (const auto& [origin, destination, label] : arrows) {
        model.AddEvent({.origin = origin, .destination = destination}, label);
    }
    return model;
}

LadderLayout LayoutOf(const LadderModel& model, int columnWidth, LadderPageSize page) {
    const LadderStyle style{.font = LadderFont(), .arrowSize = kArrowSize, .columnWidth = columnWidth};
    LadderLayout layout(model, style, Box::OfSize(LadderLayout::PictureSize(style, page)),
                        LadderMedium::Screen);
    layout.SetPageSize(page);
    return layout;
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A label between two neighbouring lifelines is shown whole while it keeps an arrowhead's length clear of
// each bar, and is shortened with an ellipsis to that room once it would not. The widths are the font's own,
// so the table holds in any font the machine falls back to.
TEST(LadderLayout, ALabelIsShownWholeOnlyWhileItFitsBetweenItsLifelines) {
    const QFontMetrics metrics(LadderFont());
    const QString longLabel = "H.225->Facility (terminalCapabilitySetAck, terminalCapabilitySet)";
    const QString shortLabel = "SIP->BYE";
    // The spacing at which a label of this width just keeps clear of both bars and an arrowhead.
    const auto snug = [&](const QString& label) {
        return metrics.horizontalAdvance(label) + 2 * kClearance - LadderLayout::kGap;
    };
    struct Case {
        QString label;
        int columnWidth;
        bool whole;
    };
    const Case cases[] = {
        {shortLabel, snug(shortLabel) + 40, true},
        {shortLabel, snug(shortLabel), true},
        {shortLabel, snug(shortLabel) - 1, false},
        {longLabel, snug(longLabel), true},
        {longLabel, snug(longLabel) - 1, false},
        {longLabel, 250, false},
        {longLabel, 100, false},
        // Too narrow even for the ellipsis: nothing is drawn, and the whole label is still the tip's.
        {longLabel, 2 * kArrowSize, false},
        {"", 50, true},
    };
    for (const Case& test : cases) {
        for (const bool leftward : {false, true}) {
            const LadderModel model = ModelOf(2, {{leftward ? 1 : 0, leftward ? 0 : 1, test.label}});
            const LadderLayout layout = LayoutOf(model, test.columnWidth, {.events = 1, .nodes = 2});
            const LadderText label = layout.Arrow(0).label;
            const int left = layout.NodeBar(0).Center().x();
            const int right = layout.NodeBar(1).Center().x();
            ASSERT_EQ(right - left, test.columnWidth + LadderLayout::kGap)
                << "lifelines a column and a gap apart";
            const QString where =
                QString("%1 at %2%3").arg(test.label).arg(test.columnWidth).arg(leftward ? " <-" : "");
            EXPECT_EQ(label.elided, !test.whole) << where.toStdString();
            if (test.whole) {
                EXPECT_EQ(label.text, test.label) << where.toStdString();
            } else {
                EXPECT_TRUE(label.text.isEmpty() || label.text.endsWith(kEllipsis)) << where.toStdString();
                EXPECT_TRUE(test.label.startsWith(label.text.chopped(label.text.isEmpty() ? 0 : 1)))
                    << where.toStdString();
            }
            EXPECT_EQ(label.box.Width(), metrics.horizontalAdvance(label.text)) << where.toStdString();
            if (!label.text.isEmpty()) {
                EXPECT_GE(label.box.left, left + kBarReach + kArrowSize) << where.toStdString();
                EXPECT_LE(label.box.right, right - kBarReach - kArrowSize) << where.toStdString();
            }
        }
    }
}

// Over a ladder of several nodes, scrolled so that arrows also end in the margins, no label covers a node's
// bar or an arrowhead, whatever the spacing; a label over an arrow that passes other nodes sits in one
// column of it, and labels that fit are whole.
TEST(LadderLayout, NoLabelCoversALifelineOrAnArrowhead) {
    const QStringList labels = {"SIP->183 Session Progress", "H.225->Facility (closeLogicalChannelAck)",
                                "SCCP->Station Activate Call Plane", "RTP", ""};
    std::vector<std::tuple<int, int, QString>> arrows;
    constexpr int kNodes = 6;
    for (int origin = 0; origin < kNodes; ++origin) {
        for (int destination = 0; destination < kNodes; ++destination) {
            arrows.emplace_back(origin, destination, labels[(origin + destination) % labels.size()]);
        }
    }
    const LadderModel model = ModelOf(kNodes, arrows);
    const QFontMetrics metrics(LadderFont());
    for (const int columnWidth : {40, 100, 180, 400}) {
        for (const int firstColumn : {0, 1}) {
            LadderLayout layout = LayoutOf(model, columnWidth, {.events = model.EventCount(), .nodes = 4});
            layout.ScrollTo({.row = 0, .column = firstColumn});
            for (int row = layout.FirstRow(); row < layout.EndRow(); ++row) {
                const LadderArrow arrow = layout.Arrow(row);
                if (arrow.isCross) {
                    continue;
                }
                const std::string where = QString("row %1, column width %2, first column %3")
                                              .arg(row)
                                              .arg(columnWidth)
                                              .arg(firstColumn)
                                              .toStdString();
                const Box& label = arrow.label.box;
                for (int position = layout.FirstColumn(); position < layout.EndColumn(); ++position) {
                    EXPECT_FALSE(Overlap(label, layout.NodeBar(position).Grown(LadderLayout::kPenWidth / 2)))
                        << where << ", bar " << position;
                }
                constexpr int kHead = 6;  // The head's points follow the square and the shaft.
                const QRect head = QPolygon(arrow.outline.mid(kHead)).boundingRect();
                EXPECT_FALSE(Overlap(label, {head.left(), head.top(), head.right() + 1, head.bottom() + 1}))
                    << where;

                const CLadderEvent& event = *model.Event(row);
                const QString& whole = model.EventLabel(row);
                if (event.origin != event.destination) {
                    // The square's corners straddle the origin; the head's tip is on the destination.
                    const int origin = (arrow.outline[0].x() + arrow.outline[2].x()) / 2;
                    // The list form gives values: the pair form would refer to the temporary x.
                    const auto [from, to] = std::minmax({origin, arrow.outline[8].x()});
                    EXPECT_GE(label.left, from - 1) << where;
                    EXPECT_LE(label.right, to + 1) << where;
                }
                EXPECT_EQ(arrow.label.elided, arrow.label.text != whole) << where;
                if (arrow.label.elided) {
                    EXPECT_LT(metrics.horizontalAdvance(arrow.label.text), metrics.horizontalAdvance(whole));
                }
            }
        }
    }
}

// A narrower spacing than a label needs costs that label its end, never its place: the widest spacing that
// keeps two columns side by side is what the node region holds for two.
TEST(LadderLayout, TellsTheWidestSpacingThatKeepsColumnsSideBySide) {
    const LadderModel model = ModelOf(4, {});
    for (const int columns : {1, 2, 3}) {
        const LadderLayout wide = LayoutOf(model, 130, {.events = 5, .nodes = 3});
        const int widest = wide.WidestColumnFitting(columns);
        const auto fitting = [&](int columnWidth) {
            LadderStyle style = wide.Style();
            style.columnWidth = columnWidth;
            return LadderLayout(model, style, wide.Bounds(), LadderMedium::Screen).Capacity().nodes;
        };
        EXPECT_GE(fitting(widest), columns) << columns;
        EXPECT_LT(fitting(widest + 1), columns) << columns;
    }
}

}  // namespace
}  // namespace tamsor
