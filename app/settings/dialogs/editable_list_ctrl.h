// The table on which every list-like settings page is built: rows with a button-like first column (and a
// check box where the page wants one), cells edited in place with a line edit or a drop-down list, and
// cells in their own text colours. Interface thread only.
#pragma once

#include <QColor>
#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace tamsor {

// What a cell allows. A cell that is neither editable nor a combo cell cannot be changed by the user.
struct EditableCell {
    bool editable = false;
    bool combo = false;
    QColor textColor;  // invalid: the list's normal text colour
    QStringList choices;
    int selectedIndex = -1;
};

// The index of `text` among the cell's choices (exact and case-sensitive, first match), which becomes the
// cell's selected index; the previous index when the text is not a choice, and -1 for a cell that is no
// combo cell.
int LookUpComboIndex(EditableCell& cell, const QString& text);

class CEditableListCtrl : public QTableWidget {
    Q_OBJECT

public:
    explicit CEditableListCtrl(QWidget* parent = nullptr);

    // Headings in order; column widths are the page's business.
    void SetColumns(const QStringList& headings);
    // Check boxes appear in column 0 of rows inserted afterwards.
    void SetCheckBoxes(bool on) { checkBoxes_ = on; }
    bool HasCheckBoxes() const { return checkBoxes_; }

    // Inserts a row at `row` (clamped to the row count) with its column-0 text; returns its index.
    int InsertRow(int row, const QString& text);
    int AppendRow(const QString& text) { return InsertRow(rowCount(), text); }
    void DeleteRow(int row);
    void DeleteAllRows();

    void SetCellEditable(int row, int column, bool editable);
    void SetCellCombo(int row, int column, const QStringList& choices, int selectedIndex);
    void SetCellTextColor(int row, int column, const QColor& color);
    int GetCellComboIndex(int row, int column);
    const EditableCell* GetCell(int row, int column) const;

    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);
    bool GetCheck(int row) const;
    void SetCheck(int row, bool checked);

    // Rows in ascending order.
    std::vector<int> SelectedRows() const;
    void SelectOnly(int row);

    // Every column as wide as its heading and texts, the last one also reaching the right edge.
    void FitColumnsToContents();

    // Opens the in-place editor on a cell; false when the cell cannot be edited.
    bool ShowInPlaceEdit(int row, int column);

    // Swaps everything two rows show and allow.
    void SwapRows(int first, int second);

    // Stores what an open in-place editor holds, as leaving it would.
    void CommitOpenEditor();

    // However small the sheet, a few rows stay in view.
    QSize minimumSizeHint() const override;

signals:
    // The user stored a text into a cell (Escape stores nothing).
    void EditComplete(int row, int column);
    // The check box of a row changed, by the user or by code.
    void CheckChanged(int row, bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class CEditableCellDelegate;
    EditableCell* Cell(int row, int column);
    void Refresh(int row, int column);

    std::vector<std::vector<EditableCell>> cells_;  // row, then column
    bool checkBoxes_ = false;
    bool filling_ = false;
};

}  // namespace tamsor
