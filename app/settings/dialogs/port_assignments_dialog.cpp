#include "app/settings/dialogs/port_assignments_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/message_box.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

namespace {

constexpr int kPortAssignmentsHelp = help::PortAssignments;
constexpr PortMapColumn kColumns[] = {PortMapColumn::Port, PortMapColumn::Name, PortMapColumn::Transport,
                                      PortMapColumn::Type};

}  // namespace

CPortAssignmentsDlg::CPortAssignmentsDlg(CPortMap& portMap, bool showCorvomux, QWidget* parent)
    : QDialog(parent),
      portMap_(portMap),
      showCorvomux_(showCorvomux),
      list_(new QTableWidget(this)),
      showDefaults_(new QCheckBox("Show Default Ports", this)),
      remove_(new QPushButton("Remove", this)) {
    setWindowTitle("Port Assignments");
    setObjectName("PortAssignmentsDlg");
    list_->setObjectName("PortAssignments");
    list_->setColumnCount(4);
    list_->setHorizontalHeaderLabels({"Port Number", "Name", "Protocol", "Type"});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 8);
    // Tab goes on to the buttons; the arrow keys move between the rows.
    list_->setTabKeyNavigation(false);
    // The columns share the width equally, so each gets room for the longest heading.
    int widest = 0;
    for (int column = 0; column < list_->columnCount(); ++column) {
        widest = std::max(widest, list_->horizontalHeader()->sectionSizeHint(column));
    }
    const int headings = widest * list_->columnCount();
    constexpr int kRowsInView = 6;
    list_->setMinimumSize(headings + list_->verticalScrollBar()->sizeHint().width() + 2 * list_->frameWidth(),
                          list_->horizontalHeader()->sizeHint().height() +
                              kRowsInView * list_->verticalHeader()->defaultSectionSize() +
                              2 * list_->frameWidth());
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list_->horizontalHeader()->setSectionsClickable(true);
    showDefaults_->setChecked(true);
    remove_->setEnabled(false);

    auto* add = new QPushButton("Add", this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Done", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(showDefaults_);
    row->addStretch();
    row->addWidget(add);
    row->addWidget(remove_);
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ShowWindowHelp(*this, kPortAssignmentsHelp); });
    connect(showDefaults_, &QCheckBox::toggled, this, &CPortAssignmentsDlg::Refresh);
    connect(remove_, &QPushButton::clicked, this, &CPortAssignmentsDlg::RemoveSelected);
    connect(add, &QPushButton::clicked, this, [this] {
        CAddPortMappingDlg dialog(CPortMap::GetProtocolNames(showCorvomux_), CPortMap::GetTransportNames(),
                                  this);
        if (dialog.exec() == QDialog::Accepted) {
            Add(dialog.Result().port, dialog.Result().protocol, dialog.Result().transport);
        }
    });
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        sortColumn_ = kColumns[std::clamp(column, 0, 3)];
        Refresh();
    });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int selected = list_->currentRow();
        remove_->setEnabled(!list_->selectedItems().isEmpty() && selected >= 0 &&
                            selected < static_cast<int>(rows_.size()) &&
                            rows_[static_cast<std::size_t>(selected)].kind == PortMapRow::Kind::Custom);
    });
    resize(560, 440);
    Refresh();
}

void CPortAssignmentsDlg::Refresh() {
    rows_ = portMap_.GetRows(showDefaults_->isChecked(), showCorvomux_, sortColumn_);
    list_->clearSelection();
    list_->setRowCount(static_cast<int>(rows_.size()));
    for (std::size_t at = 0; at < rows_.size(); ++at) {
        for (int column = 0; column < 4; ++column) {
            list_->setItem(static_cast<int>(at), column,
                           new QTableWidgetItem(ToQString(rows_[at].GetText(kColumns[column]))));
        }
    }
    remove_->setEnabled(false);
}

bool CPortAssignmentsDlg::Add(std::uint32_t port, PortProtocolId protocol, TransportCode transport) {
    const bool added = portMap_.AddMapping(port, protocol, transport);
    if (!added) {
        ShowWarning(this, "The port mapping could not be added.");
    }
    Refresh();
    return added;
}

void CPortAssignmentsDlg::RemoveSelected() {
    const int selected = list_->currentRow();
    if (selected < 0 || selected >= static_cast<int>(rows_.size()) ||
        rows_[static_cast<std::size_t>(selected)].kind != PortMapRow::Kind::Custom) {
        return;
    }
    portMap_.RemoveMapping(rows_[static_cast<std::size_t>(selected)].port,
                           rows_[static_cast<std::size_t>(selected)].transport);
    Refresh();
}

bool CPortAssignmentsDlg::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowWindowHelp(*this, kPortAssignmentsHelp);
        return true;
    }
    return QDialog::event(event);
}

void ShowPortAssignments(QWidget* parent, CPortMap& portMap) {
    portMap.Load();
    CPortAssignmentsDlg dialog(portMap, thePreferences().hiddenOptions.showCorvomux, parent);
    dialog.exec();
}

}  // namespace tamsor
