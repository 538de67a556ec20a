// The base of the program's lists: rows under column titles, with stored column widths, the copy
// commands, help and a context menu. Interface thread.
#pragma once

#include <QTableView>
#include <optional>

#include "app/settings/store/preference_group.h"

namespace tamsor {

class CPopupEdit;
class CSortHeaderCtrl;

// The colour of a cell's text while its row is selected.
inline constexpr int kSelectedForegroundRole = Qt::UserRole;

// In list order.
std::vector<int> GetSelectedRows(const QAbstractItemView& list);
// The column titles, then these rows, each as one comma-separated line. Nothing is quoted.
QString GetListText(const QAbstractItemModel& model, const std::vector<int>& rows, const QString& lineEnd);
// The same for the selected rows of a list.
QString GetListCtrlSelectionText(const QAbstractItemView& list, const QString& lineEnd);

class CReportListView : public QTableView {
    Q_OBJECT

public:
    ~CReportListView() override;

    CSortHeaderCtrl* GetHeader() const { return header_; }
    int GetItemCount() const { return model()->rowCount(); }

    // What "Copy" puts on the clipboard.
    virtual QString BuildCopyText() const;

    // Lays new rows out as they come, rather than a turn of the event loop later: the view scrolls to
    // them at once, and a layout that followed would draw the same rows a second time.
    void setModel(QAbstractItemModel* model) override;

    // Scrolls only vertically: a row is the unit of these lists.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    CReportListView(int helpTopic, QWidget* parent);

    // Applies the widths, which belong to the group, and keeps them up to date. The group is saved
    // when the list goes. Call it once the model is set.
    void BindColumnWidths(CPreferenceGroup& group, ColumnWidths& widths, ColumnWidths defaults);
    QAction* AddSelectAllCommand();

    virtual QList<QAction*> GetContextMenuCommands() = 0;
    // Called when the selection changes and before the context menu opens.
    virtual void UpdateCommands();

    // The cell on which the context menu was opened; only while the menu or its command runs.
    QModelIndex GetContextCell() const;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

    // The tip for a point of a cell, as plain text. By default a text that does not fit its column.
    virtual QString GetToolTip(const QModelIndex& cell, const QPoint& point) const;

    QAction* copy_;
    QAction* copyCell_;
    QAction* copyPartial_;
    QAction* restoreColumnWidths_;
    QAction* help_;

private:
    void ApplyColumnWidths();
    void RestoreColumnWidths();
    void FitRowsToFont();
    qreal GetWidthScale() const;
    void CopyPartial();

    CSortHeaderCtrl* header_;
    CPopupEdit* popupEdit_;
    // Empty while no context menu is open; invalid when the menu was opened beside the cells.
    std::optional<QPersistentModelIndex> contextCell_;
    CPreferenceGroup* widthGroup_ = nullptr;
    ColumnWidths* widths_ = nullptr;
    ColumnWidths defaultWidths_;
    // The model's new rows are laid out through it.
    QMetaObject::Connection layoutOnInsert_;
};

}  // namespace tamsor
