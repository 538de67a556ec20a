/*
 * Keeps the list of watched fields and a two-column model in step: row n of the model belongs to
 * watches_[n], so whatever adds or removes one must do the same to the other. ShowFrame reads each
 * field from the frame and compares it with the text still in the cell, which makes the model
 * itself the memory of the previous value. The key in shown_ lets AddWatches fill new rows at
 * once.
 */
#include "app/views/watch/watch_view.h"

#include <QMenu>
#include <QStandardItemModel>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/view_commands.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

constexpr int kHelpTopic = help::Watch;
constexpr int kValueColumn = 1;
constexpr QRgb kColorBits = 0xFFFFFF;

// Qt menus take a single & as the mark of a shortcut letter, so "A&B" has to be passed as "A&&B".
QString MenuText(const std::string& name) {
    return ToQString(name).replace("&", "&&");
}

}  // namespace

CWatchView::CWatchView(QWidget* parent)
    : CReportListView(kHelpTopic, parent),
      model_(new QStandardItemModel(this)),
      addWatchMenu_(new QMenu("Add Watch", this)),
      removeSelected_(AddViewCommand(this, "removeSelectedWatches", "Remove Selected Watches",
                                     [this] { RemoveSelectedWatches(); })),
      selectAll_(AddSelectAllCommand()) {
    model_->setHorizontalHeaderLabels({"Protocol/Field", "Value"});
    setModel(model_);
    CWatchViewPrefs& preferences = thePreferences().watchView;
    BindColumnWidths(preferences, preferences.columnWidths, WatchViewSettings().columnWidths);
    OnInitialUpdate();
    CWatchView::UpdateCommands();
}

void CWatchView::OnInitialUpdate() {
    shown_ = {kNoFrame};
    for (int row = 0; row < GetItemCount(); ++row) {
        SetValue(row, {}, false);
    }
}

void CWatchView::AddWatches(const std::vector<WatchField>& fields) {
    for (const WatchField& field : fields) {
        watches_.push_back(field);
        model_->appendRow(
            {new QStandardItem(ToQString(field.protocolName + '/' + field.fieldName)), new QStandardItem});
    }
    // Goes over all rows again: the older ones now equal their cell and lose the colour, while a
    // new one with a value differs from its empty cell and gains it.
    ShowFrame(shown_.frameNumber, shown_.itemIndex);
    UpdateCommands();
}

void CWatchView::ShowFrame(FrameNumber frameNumber, std::uint16_t itemIndex) {
    shown_ = {frameNumber, itemIndex};
    const FrameItem item = FetchFrameItem(shown_);
    if (!item) {
        // The old values stay, and the next frame that can be fetched is compared with them.
        return;
    }
    for (int row = 0; row < GetItemCount(); ++row) {
        const QString value = ToQString(watches_[row].GetValue(item));
        SetValue(row, value, value != model_->item(row, kValueColumn)->text());
    }
}

void CWatchView::SetValue(int row, const QString& value, bool changed) {
    const QColor color = palette().color(QPalette::Link);
    QStandardItem* cell = model_->item(row, kValueColumn);
    cell->setText(value);
    cell->setData(changed ? color : QVariant(), Qt::ForegroundRole);
    // Flipping the colour bits gives the complement for the selected state: 0x0000FF becomes
    // 0xFFFF00.
    cell->setData(changed ? QColor(color.rgb() ^ kColorBits) : QVariant(), kSelectedForegroundRole);
}

void CWatchView::RemoveSelectedWatches() {
    const std::vector<int> rows = GetSelectedRows(*this);
    // Goes from the bottom up, as removing row 1 first would turn row 3 into row 2. This relies on
    // GetSelectedRows giving the rows in ascending order.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        model_->removeRow(*row);
        watches_.erase(watches_.begin() + *row);
    }
    UpdateCommands();
}

QMenu* CWatchView::GetAddWatchMenu() {
    qDeleteAll(addWatchMenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    for (const WatchProtocol& protocol : ListWatchProtocols(thePreferences().hiddenOptions.showCorvomux)) {
        QMenu* menu = addWatchMenu_->addMenu(MenuText(protocol.name));
        // The actions hold copies of the fields, since the list they come from is gone by the time
        // one is chosen.
        menu->addAction("All", this, [this, fields = protocol.fields] { AddWatches(fields); });
        menu->addSeparator();
        for (const WatchField& field : protocol.fields) {
            menu->addAction(MenuText(field.fieldName), this, [this, field] { AddWatches({field}); });
        }
    }
    return addWatchMenu_;
}

QList<QAction*> CWatchView::GetContextMenuCommands() {
    QList<QAction*> menu = {GetAddWatchMenu()->menuAction(), removeSelected_, kMenuSeparator};
    menu << restoreColumnWidths_ << kMenuSeparator;
    menu << copy_ << copyCell_ << copyPartial_ << selectAll_ << kMenuSeparator << help_;
    return menu;
}

void CWatchView::UpdateCommands() {
    // The base class goes first, so that the lines below have the last word: copy_ follows the
    // presence of rows, not the selection.
    CReportListView::UpdateCommands();
    removeSelected_->setEnabled(selectionModel()->hasSelection());
    copy_->setEnabled(GetItemCount() > 0);
    selectAll_->setEnabled(GetItemCount() > 0);
}

}  // namespace tamsor
