#include "app/calls/ladder/node_tool_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <memory>
#include <vector>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/icons.h"
#include "app/widgets/pane_commands.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

int CLadderNodes::Find(const std::string& label) const {
    const auto found = nodes_.find(label);
    return found == nodes_.end() ? -1 : found->second;
}

int CLadderNodes::Create(const std::string& label) {
    const int node = ladder_.AddNode(ToQString(label));
    if (thePreferences().namingMap.IsSharedName(label)) {
        ladder_.SetNodeType(node, LadderNodeType::Hatched);
    }
    nodes_[label] = node;
    return node;
}

void CLadderNodes::Remove(const std::string& label) {
    const auto found = nodes_.find(label);
    if (found == nodes_.end()) {
        return;
    }
    ladder_.RemoveNode(found->second);
    nodes_.erase(found);
    ++removals_;
    Renumber();
}

void CLadderNodes::RemoveAll() {
    ladder_.RemoveAllNodes();
    ++removals_;
    if (release_) {
        release_->Release(std::exchange(nodes_, {}));
    } else {
        nodes_.clear();
    }
}

std::string CLadderNodes::FindLabel(int node) const {
    for (const auto& [label, number] : nodes_) {
        if (number == node) {
            return label;
        }
    }
    return {};
}

void CLadderNodes::Renumber() {
    for (auto& [label, number] : nodes_) {
        number = ladder_.GetNodeNode(ToQString(label));
    }
}

CNodeToolBar::CNodeToolBar(COrlLadderCtrl& ladder, QWidget* parent)
    : QToolBar(parent), ladder_(ladder), nodes_(ladder, &release_), combo_(new QComboBox) {
    setIconSize({16, 16});
    setMovable(false);
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::InsertAlphabetically);
    combo_->setMinimumContentsLength(18);
    combo_->setToolTip("Node Addresses");
    combo_->setStatusTip("Lists the addresses for all nodes alphabetically");
    addWidget(combo_);
    const auto command = [this](const char* icon, const char* tip, const char* status, auto run) {
        QAction* action = addAction(LoadIcon(icon), tip, this, run);
        action->setStatusTip(status);
        return action;
    };
    addNode =
        command("add", "Add Node", "Add the name entered in the node list combo to the node list", [this] {
            const QString text = GetComboText();
            if (!text.isEmpty()) {
                GetNode(text.toStdString());
                SelectLabel(text);
            }
        });
    // The keyboard table's Ctrl+Delete works wherever the ladder's owner has the focus.
    removeNode = AddPaneCommand(parent ? parent : this, PaneCommand::RemoveNode);
    removeNode->setStatusTip("Remove the currently selected node from the node list");
    connect(removeNode, &QAction::triggered, this, [this] {
        RemoveNode(GetComboText().toStdString());
        combo_->setCurrentIndex(0);
    });
    addAction(removeNode);
    removeAllNodes = command("clear", "Remove All Nodes", "Remove all nodes from the node list",
                             [this] { RemoveAllNodes(); });
    addSeparator();
    moveLeft = command("back", "Move Node Left", "Moves the selected node to the left",
                       [this] { ladder_.MoveNode(LadderDirection::Left); });
    moveRight = command("forward", "Move Node Right", "Moves the selected node to the right",
                        [this] { ladder_.MoveNode(LadderDirection::Right); });
    connect(combo_, &QComboBox::textActivated, this,
            [this](const QString& text) { ladder_.SelectNodeByLabel(text); });
    connect(combo_, &QComboBox::editTextChanged, this, &CNodeToolBar::UpdateCommands);
    connect(&ladder_, &COrlLadderCtrl::MouseClick, this, &CNodeToolBar::UpdateCommands, Qt::QueuedConnection);
    UpdateCommands();
}

QString CNodeToolBar::GetComboText() const {
    return combo_->currentText().trimmed();
}

int CNodeToolBar::GetNode(const std::string& label, bool create) {
    int node = nodes_.Find(label);
    if (node < 0 && create) {
        node = nodes_.Create(label);
        if (deferListing_) {
            newLabels_.push_back(ToQString(label));
        } else {
            combo_->addItem(ToQString(label));
            UpdateCommands();
        }
    }
    return node;
}

void CNodeToolBar::ListNewNodes() {
    if (newLabels_.isEmpty()) {
        return;
    }
    // Items as the combo makes them, inserted with one notification.
    if (auto* items = qobject_cast<QStandardItemModel*>(combo_->model())) {
        QList<QStandardItem*> rows;
        rows.reserve(newLabels_.size());
        for (const QString& label : std::as_const(newLabels_)) {
            rows.push_back(new QStandardItem(label));
        }
        items->invisibleRootItem()->appendRows(rows);
    } else {
        combo_->addItems(newLabels_);
    }
    newLabels_.clear();
    UpdateCommands();
}

void CNodeToolBar::RemoveNode(const std::string& label) {
    ListNewNodes();
    if (nodes_.Find(label) < 0) {
        return;
    }
    nodes_.Remove(label);
    // Only the exact label: an address may begin another.
    if (const int item = combo_->findText(ToQString(label), Qt::MatchExactly); item >= 0) {
        combo_->removeItem(item);
    }
    UpdateCommands();
}

void CNodeToolBar::RemoveAllNodes() {
    newLabels_.clear();
    nodes_.RemoveAll();
    // The combo's model lets go of its items in one step, without deleting them one by one.
    if (auto* items = qobject_cast<QStandardItemModel*>(combo_->model()); items && items->rowCount() > 0) {
        std::vector<std::unique_ptr<QStandardItem>> taken;
        taken.reserve(items->rowCount());
        for (QStandardItem* item : items->takeColumn(0)) {
            taken.emplace_back(item);
        }
        items->setColumnCount(1);
        release_.Release(std::move(taken));
    }
    combo_->clear();
    UpdateCommands();
}

void CNodeToolBar::SelectLabel(const QString& label) {
    ListNewNodes();
    if (const int item = combo_->findText(label, Qt::MatchExactly); item >= 0) {
        combo_->setCurrentIndex(item);
    }
}

void CNodeToolBar::InsertWindowAction(QAction* action) {
    insertAction(moveLeft, action);
}

void CNodeToolBar::UpdateCommands() {
    const std::string text = GetComboText().toStdString();
    addNode->setEnabled(!text.empty());
    removeNode->setEnabled(nodes_.Find(text) >= 0);
    removeAllNodes->setEnabled(!nodes_.IsEmpty());
    const bool selected = ladder_.isVisible() && ladder_.IsSelected(LadderItemKind::Node);
    moveLeft->setEnabled(selected);
    moveRight->setEnabled(selected);
}

std::optional<std::uint32_t> GetEventNumber(const COrlLadderCtrl& ladder, int event) {
    const QVariant data = ladder.GetEventUserData(event);
    if (data.typeId() != QMetaType::UInt) {
        return std::nullopt;
    }
    return data.toUInt();
}

}  // namespace tamsor
