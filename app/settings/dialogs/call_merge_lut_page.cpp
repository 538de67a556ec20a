#include "app/settings/dialogs/call_merge_lut_page.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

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
    ResizeColumns();
}

void CCallMergeLUTPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ResizeColumns();
}

void CCallMergeLUTPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ResizeColumns();
}

// Column 0 fits its heading; the two strings share the rest of the list's width, the second taking the
// odd pixel, and neither gets less than its heading needs.
void CCallMergeLUTPage::ResizeColumns() {
    list_->resizeColumnToContents(kLutUse);
    const int rest = std::max(0, list_->viewport()->width() - list_->columnWidth(kLutUse));
    const QHeaderView* header = list_->horizontalHeader();
    list_->setColumnWidth(kLutOriginal, std::max(rest / 2, header->sectionSizeHint(kLutOriginal)));
    list_->setColumnWidth(kLutReplacement,
                          std::max(rest - rest / 2, header->sectionSizeHint(kLutReplacement)));
}

void CCallMergeLUTPage::Add() {
    const int row = list_->AppendRow({});
    for (const int column : {static_cast<int>(kLutOriginal), static_cast<int>(kLutReplacement)}) {
        list_->SetItemText(row, column, "<TBD>");
        list_->SetCellEditable(row, column, true);
    }
    ResizeColumns();
    SetChanged();
}

void CCallMergeLUTPage::Remove() {
    const auto selected = list_->SelectedRows();
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        list_->DeleteRow(*row);
    }
    ResizeColumns();
    SetChanged();
}

void CCallMergeLUTPage::ClearAll() {
    list_->DeleteAllRows();
    ResizeColumns();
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
