// The lookup table's page of the call-merge editor: pairs of texts that a rule's value may be swapped
// for before the two calls are compared. Interface thread only.
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/settings/dialogs/call_merge_dialog.h"
#include "app/settings/dialogs/editable_list_ctrl.h"
#include "app/widgets/help.h"
#include "app/widgets/message_box.h"
#include "app/widgets/page_tool_bar.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

enum LutColumn { kLutUse, kLutOriginal, kLutReplacement };

}  // namespace

CCallMergeLUTPage::CCallMergeLUTPage(CCallMergeMap& map, QWidget* parent)
    : QWidget(parent), map_(map), list_(new CEditableListCtrl(this)) {
    setObjectName("CallMergeLutPage");
    list_->setObjectName("LutEntries");
    auto* toolBar = BuildMapToolBar(this, MapPageKind::CallMerge, commands_);
    list_->SetCheckBoxes(true);
    list_->SetColumns({"Use", "Call Leg String", "Associated Call Leg String"});
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(list_, 1);
    connect(list_, &CEditableListCtrl::CheckChanged, this, [this] {
        // Entries shown from the table change nothing.
        if (!filling_) {
            SetChanged();
        }
    });
    connect(list_, &CEditableListCtrl::EditComplete, this, &CCallMergeLUTPage::SetChanged);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CCallMergeLUTPage::UpdateCommands);
    connect(commands_.importFile, &QAction::triggered, this, [this] {
        if (const auto path = AskForMapFile(this, "Import Call Merge LUT", false)) {
            map_.ReadLUT(ToPath(*path));
            Fill();
            SetChanged();
        }
    });
    connect(commands_.exportFile, &QAction::triggered, this, [this] {
        if (const auto path = AskForMapFile(this, "Export Call Merge LUT", true)) {
            map_.WriteLUT(ToPath(*path));
        }
    });
    connect(commands_.add, &QAction::triggered, this, &CCallMergeLUTPage::Add);
    connect(commands_.remove, &QAction::triggered, this, &CCallMergeLUTPage::Remove);
    connect(commands_.clearAll, &QAction::triggered, this, &CCallMergeLUTPage::ClearAll);
    UpdateCommands();
}

void CCallMergeLUTPage::Fill() {
    filling_ = true;
    list_->DeleteAllRows();
    for (const CLutEntry& entry : map_.GetLutEntries()) {
        const int row = list_->AppendRow({});
        list_->SetCheck(row, entry.inUse);
        list_->SetItemText(row, kLutOriginal, ToQString(entry.originalText));
        list_->SetItemText(row, kLutReplacement, ToQString(entry.replacementText));
        list_->SetCellEditable(row, kLutOriginal, true);
        list_->SetCellEditable(row, kLutReplacement, true);
    }
    filling_ = false;
    list_->resizeColumnToContents(kLutUse);
    list_->setColumnWidth(kLutOriginal,
                          std::max(200, (list_->contentsRect().width() - list_->columnWidth(0)) / 2));
}

void CCallMergeLUTPage::Add() {
    const int row = list_->AppendRow({});
    for (const int column : {static_cast<int>(kLutOriginal), static_cast<int>(kLutReplacement)}) {
        list_->SetItemText(row, column, "<TBD>");
        list_->SetCellEditable(row, column, true);
    }
    SetChanged();
}

void CCallMergeLUTPage::Remove() {
    const auto selected = list_->SelectedRows();
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        list_->DeleteRow(*row);
    }
    SetChanged();
}

void CCallMergeLUTPage::ClearAll() {
    list_->DeleteAllRows();
    SetChanged();
}

void CCallMergeLUTPage::Apply() {
    list_->CommitOpenEditor();
    map_.ClearLUT();
    for (int row = 0; row < list_->rowCount(); ++row) {
        map_.AddLutEntry({list_->GetCheck(row), list_->GetItemText(row, kLutOriginal).toStdString(),
                          list_->GetItemText(row, kLutReplacement).toStdString()});
    }
    map_.SaveLUT();
    changed_ = false;
    UpdateCommands();
}

void CCallMergeLUTPage::SetChanged() {
    changed_ = true;
    UpdateCommands();
}

void CCallMergeLUTPage::UpdateCommands() {
    commands_.importFile->setEnabled(!changed_);
    commands_.exportFile->setEnabled(!changed_);
    commands_.remove->setEnabled(!list_->SelectedRows().empty());
    emit ChangedState(changed_);
}

}  // namespace tamsor
