/*
 * Draws the same table twice, once with the lists' row delegate and once with the style's own
 * painting, and compares the two pictures pixel by pixel. Draw builds its model and view anew from
 * the fixed rows on each call, so within a pair only the delegate differs. One test makes a new
 * delegate for each combination of font, state and selected row. The other keeps a single delegate
 * while the cells change shape, so that whatever it carries over from one drawing to the next
 * would show.
 */
#include "app/views/common/row_delegate.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include "app/views/common/report_list_view.h"

namespace tamsor {
namespace {

// The style's own drawing of the same cells, with the same options: what the lists drew before.
class CStyleDrawnRows : public CRowDelegate {
public:
    using CRowDelegate::CRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Goes past CRowDelegate::paint to the base class. Whatever else CRowDelegate defines
        // still takes part, so a difference between the pictures comes from the painting alone.
        QStyledItemDelegate::paint(painter, option, index);
    }
};

struct Cell {
    QString text;
    QColor foreground;
    QColor background;
    bool icon = false;
};

// Rows as the lists have them: short and long texts, colours, icons, empty cells, text that needs more than
// one line, and characters from fallback fonts.
const std::vector<std::vector<Cell>> kRows = {
    {{"1", {}, {}, true}, {"INVITE sip:bob@example.com SIP/2.0"}, {"0.000000"}, {""}},
    {{"2", Qt::white, Qt::darkRed, true}, {"SIP/2.0 180 Ringing"}, {"12.345678", Qt::blue}, {"RTP"}},
    {{"3"},
     {"a summary far too long for the column it is shown in, so that it ends in an ellipsis"},
     {"  leading spaces"},
     {"two\nlines"}},
    {{"40000", {}, Qt::yellow, true}, {"Grüße ☎ 東京 تجربة"}, {"x"}, {"W W W W W W W W W W W W"}},
    {{"5"}, {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"}, {"MMMMMMMMMMMMMMMMMMMMMM"}, {"\t tab"}},
    {{"6 "},
     {"ends in spaces                                                                     "},
     {""},
     {"200 OK  "}},
};
// In pixels, one for each of the four cells of a row; the number of widths is also the model's
// number of columns. The column of 3 leaves next to no room for text, and a widening of -2 brings
// it down to 1.
const int kColumnWidths[] = {44, 260, 3, 61};

// Shows kRows in a table with the given delegate and returns a picture of the cells, without the
// headers. The view does not take ownership of the delegate, so the caller keeps it and may pass
// the same one again.
QImage Draw(QStyledItemDelegate* delegate, const QFont& font, int selectedRow, bool enabled, int widening = 0,
            int rowHeight = 20) {
    QStandardItemModel model(static_cast<int>(kRows.size()), std::ssize(kColumnWidths));
    QPixmap icon(16, 16);
    icon.fill(Qt::darkGreen);
    for (int row = 0; row < std::ssize(kRows); ++row) {
        for (int column = 0; column < std::ssize(kRows[row]); ++column) {
            const Cell& cell = kRows[row][column];
            auto* item = new QStandardItem(cell.text);
            if (cell.foreground.isValid()) {
                item->setForeground(cell.foreground);
                // A darker shade than the plain foreground, so that the two roles can be told
                // apart in the picture.
                item->setData(cell.foreground.darker(), kSelectedForegroundRole);
            }
            if (cell.background.isValid()) {
                item->setBackground(cell.background);
            }
            if (cell.icon) {
                item->setIcon(icon);
            }
            // The model owns the item from here on.
            model.setItem(row, column, item);
        }
    }
    QTableView view;
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.setWordWrap(false);
    view.setIconSize({16, 16});
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.verticalHeader()->hide();
    view.verticalHeader()->setDefaultSectionSize(rowHeight);
    for (int column = 0; column < std::ssize(kColumnWidths); ++column) {
        view.setColumnWidth(column, kColumnWidths[column] + widening);
    }
    view.resize(420, 160);
    view.setFont(font);
    view.setEnabled(enabled);
    view.selectRow(selectedRow);
    view.show();
    // The image holds its own pixels and outlives the view. The view is declared after the model,
    // so it is destroyed first and never refers to a model that is gone.
    return view.viewport()->grab().toImage();
}

TEST(RowDelegateTest, DrawsEveryCellAsTheStyleDoes) {
    // The lists' font is the user's choice, of any family and size.
    const QFont fonts[] = {QFont(), QFont("DejaVu Serif", 11, QFont::Bold), QFont("DejaVu Sans Mono", 7)};
    for (const QFont& font : fonts) {
        for (const bool enabled : {true, false}) {
            // Each of the 6 rows is the selected one in turn; with 3 fonts and 2 states that makes
            // 36 pairs of pictures.
            for (int selected = 0; selected < std::ssize(kRows); ++selected) {
                SCOPED_TRACE(testing::Message() << font.family().toStdString() << ", selected row "
                                                << selected << (enabled ? "" : ", disabled"));
                CRowDelegate ours;
                CStyleDrawnRows theStyles;
                const QImage drawn = Draw(&ours, font, selected, enabled);
                const QImage expected = Draw(&theStyles, font, selected, enabled);
                ASSERT_EQ(drawn.size(), expected.size());
                EXPECT_TRUE(drawn == expected);
            }
        }
    }
}

// One list's delegate sees its cells change shape: columns resized, rows of another height, another font
// (the lists fit their rows to it), a row selected, the list disabled. Each cell is drawn where the style
// puts it now.
TEST(RowDelegateTest, DrawsCellsThatChangedShapeAsTheStyleDoes) {
    struct Shape {
        int widening;
        int rowHeight;
        QFont font;
        int selectedRow;
        bool enabled;
    };
    // The last shape returns to the widths, row height and font of the first one, after others
    // have been drawn in between, so a layout kept from one of those would give a different
    // picture.
    const Shape kShapes[] = {
        {0, 20, QFont(), 0, true},
        {37, 20, QFont(), 0, true},
        {-2, 20, QFont(), 0, true},
        {0, 27, QFont(), 0, true},
        {0, 17, QFont(), 3, true},
        {0, 26, QFont("DejaVu Serif", 13), 3, true},
        {5, 28, QFont("DejaVu Serif", 13), 1, false},
        {0, 20, QFont(), 1, false},
    };
    // Made once, outside the loop, so that it meets every shape with what it kept from the ones
    // before. The delegate it is compared with is new on each turn and has nothing to keep.
    CRowDelegate ours;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(testing::Message()
                     << "columns " << shape.widening << " wider, rows of " << shape.rowHeight << ", "
                     << shape.font.family().toStdString() << ", selected row " << shape.selectedRow
                     << (shape.enabled ? "" : ", disabled"));
        CStyleDrawnRows theStyles;
        const QImage drawn =
            Draw(&ours, shape.font, shape.selectedRow, shape.enabled, shape.widening, shape.rowHeight);
        const QImage expected =
            Draw(&theStyles, shape.font, shape.selectedRow, shape.enabled, shape.widening, shape.rowHeight);
        ASSERT_EQ(drawn.size(), expected.size());
        EXPECT_TRUE(drawn == expected);
    }
}

}  // namespace
}  // namespace tamsor
