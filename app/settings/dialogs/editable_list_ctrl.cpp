#include "app/settings/dialogs/editable_list_ctrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>
#include <utility>

namespace tamsor {

int LookUpComboIndex(EditableCell& cell, const QString& text) {
    if (!cell.combo) {
        return -1;
    }
    if (const auto found = cell.choices.indexOf(text); found >= 0) {
        cell.selectedIndex = static_cast<int>(found);
    }
    return cell.selectedIndex;
}

namespace {

// The drop-down of a cell. Up and Down step through the choices as they do in any closed drop-down
// list, without taking one; closing the open list reports itself, so that its choice can be taken. The
// report waits until the list has set the choice it closed on, and says whether Escape closed it.
class CInPlaceCombo final : public QComboBox {
public:
    explicit CInPlaceCombo(QWidget* parent) : QComboBox(parent) { view()->installEventFilter(this); }

    void hidePopup() override {
        const bool open = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (open && onCloseUp) {
            QMetaObject::invokeMethod(
                this, [this] { onCloseUp(std::exchange(escaped_, false)); }, Qt::QueuedConnection);
        }
    }

    // Called with true when Escape closed the open list.
    std::function<void(bool escaped)> onCloseUp;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == view() && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            escaped_ = true;
        }
        return QComboBox::eventFilter(object, event);
    }

private:
    bool escaped_ = false;
};

}  // namespace

// Opens a line edit or a drop-down list as the cell asks, and stores what the user accepted.
class CEditableCellDelegate : public QStyledItemDelegate {
public:
    explicit CEditableCellDelegate(CEditableListCtrl& list) : QStyledItemDelegate(&list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* cell = list_.Cell(index.row(), index.column());
        if (!cell || index.column() == 0) {
            return nullptr;
        }
        if (cell->editable) {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(true);
            // The box grows with its text, up to the right edge of the list.
            QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit](const QString& text) {
                const int room = list_.viewport()->width() - edit->x();
                const int width = std::min(edit->fontMetrics().horizontalAdvance(text) + 12, room);
                if (width > edit->width()) {
                    edit->resize(width, edit->height());
                }
            });
            return edit;
        }
        if (cell->combo) {
            auto* combo = new CInPlaceCombo(parent);
            combo->addItems(cell->choices);
            LookUpComboIndex(*cell, index.data().toString());
            combo->setCurrentIndex(cell->selectedIndex);
            // A choice made in the open list, with the mouse or the keys, is taken at once.
            combo->onCloseUp = [this, combo](bool escaped) {
                auto* self = const_cast<CEditableCellDelegate*>(this);
                escaped ? self->Revert(combo) : self->Finish(combo);
            };
            return combo;
        }
        return nullptr;
    }

    // Enter takes what a drop-down shows and goes no further, so it never presses the sheet's default
    // button; Escape leaves the cell as it was. Both return the focus to the list.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* combo = dynamic_cast<CInPlaceCombo*>(object);
        if (combo && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Finish(combo);
                return true;
            }
            if (key == Qt::Key_Escape) {
                Revert(combo);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(index.data().toString());
            edit->selectAll();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            text = edit->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() < 0) {
                return;
            }
            text = combo->currentText();
        }
        list_.SetItemText(index.row(), index.column(), text);
        emit list_.EditComplete(index.row(), index.column());
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        QRect rect = option.rect.adjusted(1, 0, 0, 0);
        rect.setRight(std::min(rect.right(), list_.viewport()->width() - 1));
        editor->setGeometry(rect);
    }

    // Column 0 looks like a row button, pressed while its row is selected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton button;
        button.rect = option.rect;
        button.palette = option.palette;
        button.state = QStyle::State_Enabled |
                       (option.state & QStyle::State_Selected ? QStyle::State_Sunken : QStyle::State_Raised);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, option.widget);
        QStyleOptionViewItem plain = option;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    void Finish(QWidget* editor) {
        emit commitData(editor);
        emit closeEditor(editor);
        list_.setFocus();
    }
    void Revert(QWidget* editor) {
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        list_.setFocus();
    }

    CEditableListCtrl& list_;
};

CEditableListCtrl::CEditableListCtrl(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new CEditableCellDelegate(*this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // Tab leaves the list and Ctrl+Tab turns the sheet's page, as in every other control of a sheet;
    // the arrow keys move between the rows.
    setTabKeyNavigation(false);
    // Scrolling takes the focus, which ends an open edit and keeps its text.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CEditableListCtrl::CommitOpenEditor);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CEditableListCtrl::CommitOpenEditor);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != 0 || !checkBoxes_) {
            return;
        }
        const bool checked = item->checkState() == Qt::Checked;
        const QVariant before = item->data(Qt::UserRole + 1);
        if (before.isValid() && before.toBool() == checked) {
            return;
        }
        filling_ = true;
        item->setData(Qt::UserRole + 1, checked);
        filling_ = false;
        emit CheckChanged(item->row(), checked);
    });
}

void CEditableListCtrl::SetColumns(const QStringList& headings) {
    setColumnCount(static_cast<int>(headings.size()));
    setHorizontalHeaderLabels(headings);
    for (int column = 0; column < headings.size(); ++column) {
        horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

int CEditableListCtrl::InsertRow(int row, const QString& text) {
    row = std::clamp(row, 0, rowCount());
    filling_ = true;
    insertRow(row);
    cells_.insert(cells_.begin() + row, std::vector<EditableCell>(static_cast<std::size_t>(columnCount())));
    for (int column = 0; column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem(column == 0 ? text : QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (column == 0 && checkBoxes_) {
            flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole + 1, false);
        }
        item->setFlags(flags);
        setItem(row, column, item);
    }
    filling_ = false;
    return row;
}

void CEditableListCtrl::DeleteRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    removeRow(row);
    cells_.erase(cells_.begin() + row);
}

void CEditableListCtrl::DeleteAllRows() {
    setRowCount(0);
    cells_.clear();
}

EditableCell* CEditableListCtrl::Cell(int row, int column) {
    if (row < 0 || row >= static_cast<int>(cells_.size()) || column < 0 ||
        column >= static_cast<int>(cells_[static_cast<std::size_t>(row)].size())) {
        return nullptr;
    }
    return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

const EditableCell* CEditableListCtrl::GetCell(int row, int column) const {
    return const_cast<CEditableListCtrl*>(this)->Cell(row, column);
}

void CEditableListCtrl::Refresh(int row, int column) {
    auto* cell = Cell(row, column);
    auto* it = item(row, column);
    if (!cell || !it || column == 0) {
        return;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cell->editable || cell->combo) {
        flags |= Qt::ItemIsEditable;
    }
    filling_ = true;
    it->setFlags(flags);
    filling_ = false;
}

void CEditableListCtrl::SetCellEditable(int row, int column, bool editable) {
    if (auto* cell = Cell(row, column)) {
        cell->editable = editable;
        Refresh(row, column);
    }
}

void CEditableListCtrl::SetCellCombo(int row, int column, const QStringList& choices, int selectedIndex) {
    if (auto* cell = Cell(row, column)) {
        cell->combo = true;
        cell->choices = choices;
        cell->selectedIndex = selectedIndex;
        Refresh(row, column);
    }
}

void CEditableListCtrl::SetCellTextColor(int row, int column, const QColor& color) {
    if (auto* cell = Cell(row, column)) {
        cell->textColor = color;
        if (auto* it = item(row, column)) {
            filling_ = true;
            it->setForeground(color.isValid() ? QBrush(color) : QBrush());
            filling_ = false;
        }
    }
}

int CEditableListCtrl::GetCellComboIndex(int row, int column) {
    auto* cell = Cell(row, column);
    return cell ? LookUpComboIndex(*cell, GetItemText(row, column)) : -1;
}

QString CEditableListCtrl::GetItemText(int row, int column) const {
    const auto* it = item(row, column);
    return it ? it->text() : QString();
}

void CEditableListCtrl::SetItemText(int row, int column, const QString& text) {
    if (auto* it = item(row, column)) {
        filling_ = true;
        it->setText(text);
        filling_ = false;
    }
}

bool CEditableListCtrl::GetCheck(int row) const {
    const auto* it = item(row, 0);
    return it && it->checkState() == Qt::Checked;
}

void CEditableListCtrl::SetCheck(int row, bool checked) {
    if (auto* it = item(row, 0)) {
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<int> CEditableListCtrl::SelectedRows() const {
    std::vector<int> rows;
    for (const auto& range : selectionModel()->selectedRows()) {
        rows.push_back(range.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CEditableListCtrl::SelectOnly(int row) {
    clearSelection();
    if (row < 0 || row >= rowCount()) {
        return;
    }
    setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item(row, 0));
}

QSize CEditableListCtrl::minimumSizeHint() const {
    constexpr int kRowsInView = 5;
    const int height = horizontalHeader()->sizeHint().height() +
                       kRowsInView * verticalHeader()->defaultSectionSize() + 2 * frameWidth();
    return QTableWidget::minimumSizeHint().expandedTo(QSize(0, height));
}

void CEditableListCtrl::FitColumnsToContents() {
    // A column sized to its contents no longer stretches, so the stretch is asked for afresh.
    horizontalHeader()->setStretchLastSection(false);
    resizeColumnsToContents();
    horizontalHeader()->setStretchLastSection(true);
}

bool CEditableListCtrl::ShowInPlaceEdit(int row, int column) {
    auto* cell = Cell(row, column);
    if (!cell || column == 0 || !(cell->editable || cell->combo) || columnWidth(column) < 5) {
        return false;
    }
    scrollToItem(item(row, column));
    setCurrentCell(row, column);
    editItem(item(row, column));
    return state() == QAbstractItemView::EditingState;
}

void CEditableListCtrl::SwapRows(int first, int second) {
    if (first == second || first < 0 || second < 0 || first >= rowCount() || second >= rowCount()) {
        return;
    }
    const bool firstChecked = GetCheck(first);
    const bool secondChecked = GetCheck(second);
    for (int column = 0; column < columnCount(); ++column) {
        const QString text = GetItemText(first, column);
        SetItemText(first, column, GetItemText(second, column));
        SetItemText(second, column, text);
    }
    std::swap(cells_[static_cast<std::size_t>(first)], cells_[static_cast<std::size_t>(second)]);
    for (int column = 1; column < columnCount(); ++column) {
        Refresh(first, column);
        Refresh(second, column);
        SetCellTextColor(first, column, Cell(first, column)->textColor);
        SetCellTextColor(second, column, Cell(second, column)->textColor);
    }
    if (checkBoxes_) {
        SetCheck(first, secondChecked);
        SetCheck(second, firstChecked);
    }
}

void CEditableListCtrl::mousePressEvent(QMouseEvent* event) {
    // A click elsewhere ends an open edit first.
    CommitOpenEditor();
    QTableWidget::mousePressEvent(event);
}

void CEditableListCtrl::CommitOpenEditor() {
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        setFocus();
    }
}

}  // namespace tamsor
