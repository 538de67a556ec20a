#include "app/capture/adapter_select_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/widgets/help.h"
#include "app/widgets/icons.h"
#include "app/widgets/message_box.h"

namespace tamsor {
namespace {

constexpr char kNothingChosen[] = "You must select one or more adapters on which to capture packets!\n ";
constexpr std::size_t kMaskBits = 32;

}  // namespace

CAdapterSelectDlg::CAdapterSelectDlg(QWidget* parent, std::vector<AdapterEntry> entries,
                                     std::uint32_t tdmBoards)
    : QDialog(parent),
      selection_(LoadAdapterSelection()),
      entries_(entries.empty() ? BuildAdapterList(ListNetworkAdapters(), tdmBoards) : std::move(entries)) {
    setObjectName("adapterSelect");
    setWindowTitle("Set Adapter");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select one or more Adapters From the List", this));

    list_ = new QTreeWidget(this);
    list_->setObjectName("adapterList");
    list_->setHeaderLabels({"Adapter"});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QIcon icon = LoadIcon("adapter");
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(entries_[row].displayText)});
        item->setIcon(0, entries_[row].tdm ? LoadIcon("tdm") : icon);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool checked = row < kMaskBits && (selection_ >> row & 1) != 0;
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->scrollToTop();
    layout->addWidget(list_);
    connect(list_, &QTreeWidget::itemChanged, this, &CAdapterSelectDlg::OnItemChanged);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAdapterSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAdapterSelectDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CAdapterSelectDlg::OnHelp);
    layout->addWidget(buttons);
    resize(480, 320);
}

void CAdapterSelectDlg::accept() {
    std::uint32_t mask = 0;
    for (int row = 0; row < list_->topLevelItemCount() && row < static_cast<int>(kMaskBits); ++row) {
        if (list_->topLevelItem(row)->checkState(0) == Qt::Checked) {
            mask |= std::uint32_t{1} << row;
        }
    }
    if (mask == 0) {
        ShowWarning(this, kNothingChosen);
        return;
    }
    selection_ = mask;
    SaveAdapterSelection(mask);
    QDialog::accept();
}

bool CAdapterSelectDlg::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        OnHelp();
        return true;
    }
    return QDialog::event(event);
}

// Several selected rows are checked or cleared at once.
void CAdapterSelectDlg::OnItemChanged(QTreeWidgetItem* item) {
    if (spreading_ || !item->isSelected()) {
        return;
    }
    spreading_ = true;
    for (QTreeWidgetItem* selected : list_->selectedItems()) {
        selected->setCheckState(0, item->checkState(0));
    }
    spreading_ = false;
}

// The shared rule: the pointer over the window, and no request in the second before.
void CAdapterSelectDlg::OnHelp() {
    ShowWindowHelp(*this, kHelpContext);
}

}  // namespace tamsor
