/*
 * Turns a table view into a list whose unit is the row: the selection, the focus frame and the
 * copied text go by rows, while a context menu may also point at one cell. Opening that menu sets
 * contextCell_, which the command states and the cell commands read until a queued call clears it.
 * Column widths are stored for a nominal font and scaled on the way to the header and back. Set
 * the model before binding widths or updating commands, as both read it.
 */
#include "app/views/common/report_list_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "app/views/common/popup_edit.h"
#include "app/views/common/row_delegate.h"
#include "app/views/common/sort_header_ctrl.h"
#include "app/views/common/view_commands.h"
#include "app/widgets/pane_commands.h"

namespace tamsor {
namespace {

constexpr int kRowPadding = 4;
constexpr int kIconSide = 16;
// Stored widths suit a font whose digits are this wide, and grow with a wider one.
constexpr qreal kNominalDigitWidth = 5.7;

}  // namespace

// Separators go before each column but the first and lineEnd follows each line, the last included:
// titles A and B over one row 1 and 2 give "A,B", lineEnd, "1,2", lineEnd. With no rows the title
// line still comes out.
QString GetListText(const QAbstractItemModel& model, const std::vector<int>& rows, const QString& lineEnd) {
    QString text;
    const auto addLine = [&](const auto& cell) {
        for (int column = 0; column < model.columnCount(); ++column) {
            text += (column > 0 ? "," : "") + cell(column).toString();
        }
        text += lineEnd;
    };
    addLine([&](int column) { return model.headerData(column, Qt::Horizontal); });
    for (const int row : rows) {
        addLine([&](int column) { return model.index(row, column).data(); });
    }
    return text;
}

std::vector<int> GetSelectedRows(const QAbstractItemView& list) {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : list.selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(row);
        }
    }
    // Ranges come in the order of selecting, and two may cover different columns of one row.
    // Ranges 5 to 6 and 2 to 3 become 2, 3, 5, 6; unique drops only neighbouring duplicates, so
    // the sort must come first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString GetListCtrlSelectionText(const QAbstractItemView& list, const QString& lineEnd) {
    return GetListText(*list.model(), GetSelectedRows(list), lineEnd);
}

CReportListView::CReportListView(int helpTopic, QWidget* parent)
    : QTableView(parent),
      copy_(AddPaneCommand(this, PaneCommand::Copy)),
      copyCell_(AddViewCommand(this, "copyCell", "Copy Cell",
                               [this] {
                                   if (const QModelIndex cell = GetContextCell(); cell.isValid()) {
                                       CopyToClipboard(cell.data().toString());
                                   }
                               })),
      copyPartial_(AddPaneCommand(this, PaneCommand::CopyPartial)),
      restoreColumnWidths_(AddViewCommand(this, "restoreColumnWidths", "Restore Column Widths",
                                          [this] { RestoreColumnWidths(); })),
      help_(AddHelpCommand(this, helpTopic)),
      header_(new CSortHeaderCtrl(this)),
      popupEdit_(new CPopupEdit(viewport())) {
    // Installing the header makes the table's own connections to it, so this has to precede the
    // disconnects below.
    setHorizontalHeader(header_);
    // A table would select a column, and with it every row, when its title is pressed.
    disconnect(header_, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(header_, &QHeaderView::sectionEntered, this, nullptr);
    setItemDelegate(new CRowDelegate(this));
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setIconSize({kIconSide, kIconSide});
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    FitRowsToFont();

    // The text is built when the command runs, so an override of BuildCopyText takes effect here.
    connect(copy_, &QAction::triggered, this, [this] { CopyToClipboard(BuildCopyText()); });
    connect(copyPartial_, &QAction::triggered, this, &CReportListView::CopyPartial);
}

CReportListView::~CReportListView() {
    // A list that never bound its widths has no group to save.
    if (widthGroup_) {
        widthGroup_->Save();
    }
}

QString CReportListView::BuildCopyText() const {
    return GetListCtrlSelectionText(*this, "\r\n");
}

void CReportListView::setModel(QAbstractItemModel* model) {
    // Otherwise a replaced model that lives on would still force layouts of this view.
    disconnect(layoutOnInsert_);
    QTableView::setModel(model);
    if (model) {
        // After the view's own handling, which asks for the layout.
        layoutOnInsert_ =
            connect(model, &QAbstractItemModel::rowsInserted, this, [this] { executeDelayedItemsLayout(); });
    }
}

void CReportListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The base call may also scroll sideways to show the cell, so the horizontal position is put
    // back after it.
    const int left = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(left);
}

void CReportListView::BindColumnWidths(CPreferenceGroup& group, ColumnWidths& widths, ColumnWidths defaults) {
    // Both are kept as pointers: the resize handler writes to the widths and the destructor saves
    // the group, so they must outlive the list.
    widthGroup_ = &group;
    widths_ = &widths;
    defaultWidths_ = std::move(defaults);
    ApplyColumnWidths();
    // Connected after the first ApplyColumnWidths, so that applying the stored widths does not
    // write them back. The handler undoes the scale: at 1.2, a column dragged to 150 pixels is
    // stored as 125.
    connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < std::ssize(*widths_)) {
            (*widths_)[column] = qRound(width / GetWidthScale());
        }
    });
}

// A digit 6.84 wide gives 6.84 / 5.7 = 1.2, so a stored 100 is shown as 120 pixels. A narrower
// font gives 1.0, so columns do not shrink below their stored widths.
qreal CReportListView::GetWidthScale() const {
    return std::max(QFontMetricsF(font()).horizontalAdvance(u'0') / kNominalDigitWidth, 1.0);
}

void CReportListView::ApplyColumnWidths() {
    const auto widest = static_cast<qreal>(header_->maximumSectionSize());
    for (int column = 0; column < model()->columnCount(); ++column) {
        // A column past the end of the stored widths counts as 0. The limit below is applied
        // before rounding, which keeps a huge stored value within int.
        const qreal stored = column < std::ssize(*widths_) ? (*widths_)[column] : 0;
        setColumnWidth(column, qRound(std::min(stored * GetWidthScale(), widest)));
    }
}

void CReportListView::RestoreColumnWidths() {
    if (widthGroup_) {
        *widths_ = defaultWidths_;
        // Saved before applying, because the resizes that follow write rounded widths back through
        // the handler.
        widthGroup_->Save();
        ApplyColumnWidths();
    }
}

QAction* CReportListView::AddSelectAllCommand() {
    QAction* action = AddPaneCommand(this, PaneCommand::SelectAll);
    connect(action, &QAction::triggered, this, &QTableView::selectAll);
    return action;
}

void CReportListView::UpdateCommands() {
    copy_->setEnabled(selectionModel()->hasSelection());
    // Without an open menu there is no context cell, so this command is off, whereas the partial
    // copy stays on for its shortcut and finds its cell when it runs.
    copyCell_->setEnabled(GetContextCell().isValid());
    copyPartial_->setEnabled(!contextCell_ || contextCell_->isValid());
}

QModelIndex CReportListView::GetContextCell() const {
    return contextCell_.value_or(QPersistentModelIndex());
}

void CReportListView::CopyPartial() {
    QModelIndex cell = GetContextCell();
    // Run without a menu, it takes the cell under the mouse, or the current cell when the mouse is
    // outside the viewport. A mouse beside the cells gives an invalid index, and nothing opens.
    if (!contextCell_) {
        const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
        cell = viewport()->rect().contains(mouse) ? indexAt(mouse) : currentIndex();
    }
    if (cell.isValid()) {
        // A partly scrolled-out cell gets an editor over its visible part only.
        const QRect shown = visualRect(cell) & viewport()->rect();
        popupEdit_->PopUp(shown.adjusted(0, -1, 1, 0), cell.data().toString());
    }
}

void CReportListView::contextMenuEvent(QContextMenuEvent* event) {
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // A menu opened by keyboard has no meaningful mouse position, so it refers to the current
    // cell. The command states depend on this value and are refreshed next.
    contextCell_ = byMouse ? indexAt(event->pos()) : currentIndex();
    UpdateCommands();
    QMenu* menu = PopUpMenu(this, event->globalPos(), GetContextMenuCommands());
    // The menu hides before its command runs, so the cell is forgotten only afterwards.
    connect(
        menu, &QMenu::aboutToHide, this,
        [this] {
            contextCell_.reset();
            UpdateCommands();
        },
        Qt::QueuedConnection);
}

void CReportListView::keyPressEvent(QKeyEvent* event) {
    // These keys scroll sideways instead of moving the current cell between columns.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left ? QScrollBar::SliderSingleStepSub
                                                                          : QScrollBar::SliderSingleStepAdd);
    } else if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        // In an empty list both row 0 and row -1 give an invalid index, so nothing is selected.
        const QModelIndex target = model()->index(event->key() == Qt::Key_Home ? 0 : GetItemCount() - 1, 0);
        if (target.isValid()) {
            selectionModel()->setCurrentIndex(
                target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    } else {
        QTableView::keyPressEvent(event);
    }
}

void CReportListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitRowsToFont();
    }
}

void CReportListView::FitRowsToFont() {
    // A font 15 high gives max(15, 16) + 4 = 20 pixels, one 22 high gives 26, so the icon fits
    // either way.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), kIconSide) + kRowPadding);
}

void CReportListView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (const int row = currentIndex().row(); row >= 0 && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // One frame spans the row, as the delegate removes the focus state from single cells.
        // Scrolled right by 30 pixels, it starts at -30 and keeps the full header length.
        option.rect = QRect(-header_->offset(), rowViewportPosition(row), header_->length(), rowHeight(row));
        QPainter painter(viewport());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

bool CReportListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QTableView::viewportEvent(event);
    }
    const auto* request = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = indexAt(request->pos());
    const QString tip = cell.isValid() ? GetToolTip(cell, request->pos()) : QString();
    // A tip would read captured text as markup.
    QToolTip::showText(request->globalPos(), tip.isEmpty() ? tip : "<qt>" + tip.toHtmlEscaped() + "</qt>",
                       viewport(), visualRect(cell));
    // Reported as handled, so the base class does not show a tip of its own. An empty text above
    // hides a tip still on screen.
    return true;
}

QString CReportListView::GetToolTip(const QModelIndex& cell, const QPoint&) const {
    // A cell that needs 140 pixels in a column of 100 gets a tip; one that needs exactly 100 gets
    // none.
    return sizeHintForIndex(cell).width() > columnWidth(cell.column()) ? cell.data().toString() : QString();
}

void CReportListView::scrollContentsBy(int dx, int dy) {
    // The popup was placed over one cell's rectangle, so it closes before the rows move.
    popupEdit_->PopDown(this, true);
    QTableView::scrollContentsBy(dx, dy);
}

void CReportListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    // The whole viewport is repainted, and the row's focus frame with it.
    viewport()->update();
    UpdateCommands();
}

}  // namespace tamsor
