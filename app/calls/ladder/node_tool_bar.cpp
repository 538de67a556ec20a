/*
 * Ties together the nodes in the ladder, the tables that find a node number from a label or an
 * address, and the labels in the combo. A request for a node looks in the tables first and makes
 * one only on a miss, so asking twice gives the same node. With listing deferred, new nodes and
 * labels gather until ListNewNodes shows them together; otherwise they appear at once.
 * UpdateCommands then sets the buttons anew, as it does when the combo text changes or the ladder
 * is clicked.
 */
#include "app/calls/ladder/node_tool_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <utility>

#include "app/calls/ladder/node_label_model.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/icons.h"
#include "app/widgets/pane_commands.h"
#include "app/widgets/qt_conversions.h"
#include "libs/decode/ip_address.h"

namespace tamsor {

std::string GetAddressLabel(std::uint32_t address) {
    return IpAddress::FromIpv4(address).ToText();
}

std::optional<std::uint32_t> ParseAddressLabel(std::string_view label) {
    const std::optional<IpAddress> address = IpAddress::ParseIpv4(label);
    // Only the one text that the address is shown as: "10.0.0.01" is another label.
    if (!address || address->ToText() != label) {
        return std::nullopt;
    }
    return address->ToIpv4();
}

int CLadderNodes::Find(const std::string& label) const {
    const int node = nodes_.Find(label);
    if (node >= 0) {
        return node;
    }
    const std::optional<std::uint32_t> address = ParseAddressLabel(label);
    return address ? byAddress_.Find(*address) : -1;
}

// A dotted address goes into both tables, so that a later FindOrAppendAddress finds this node
// rather than making a second one.
void CLadderNodes::Enter(const std::string& label, int node) {
    nodes_.Set(label, node);
    if (const std::optional<std::uint32_t> address = ParseAddressLabel(label)) {
        byAddress_.Add(*address, node);
    }
}

LadderNode CLadderNodes::MakeNode(const std::string& label) {
    const bool shared = thePreferences().namingMap.IsSharedName(label);
    return {ToQString(label), shared ? LadderNodeType::Hatched : LadderNodeType::Orange};
}

// Calls AddNode without looking for the label first, so the caller must have had -1 from Find.
int CLadderNodes::Create(const std::string& label) {
    const LadderNode made = MakeNode(label);
    const int node = ladder_.AddNode(made.label);
    if (made.type == LadderNodeType::Hatched) {
        ladder_.SetNodeType(node, made.type);
    }
    Enter(label, node);
    return node;
}

int CLadderNodes::FindOrAppend(const std::string& label, bool& made) {
    made = false;
    if (const int node = Find(label); node >= 0) {
        return node;
    }
    const int node = ladder_.AppendNode(MakeNode(label));
    Enter(label, node);
    made = true;
    return node;
}

void CLadderNodes::Remove(const std::string& label) {
    const int node = nodes_.Find(label);
    if (node < 0) {
        return;
    }
    // The ladder goes first, because Renumber asks it for the numbers that hold after the removal.
    // The label leaves nodes_ before that, so Renumber doesn't look up a node that is gone.
    ladder_.RemoveNode(node);
    nodes_.Remove(label);
    ++removals_;
    Renumber(node);
}

void CLadderNodes::RemoveAll() {
    ladder_.RemoveAllNodes();
    // Counts once however many nodes leave: a changed GetRemovals tells that kept node numbers are
    // stale, not how many nodes went.
    ++removals_;
    byAddress_.Clear();
    if (release_) {
        release_->Release(nodes_.TakeEntries());
    } else {
        nodes_.TakeEntries();
    }
}

std::string CLadderNodes::FindLabel(int node) const {
    for (const CLabelNodeTable::Entry& entry : nodes_.Entries()) {
        if (entry.node == node) {
            return entry.label;
        }
    }
    const std::optional<std::uint32_t> address = byAddress_.FindAddress(node);
    return address ? GetAddressLabel(*address) : std::string();
}

void CLadderNodes::Renumber(int removedNode) {
    for (CLabelNodeTable::Entry& entry : nodes_.Entries()) {
        entry.node = ladder_.GetNodeNode(ToQString(entry.label));
    }
    byAddress_.RemoveNode(removedNode);
}

// release_ is declared before nodes_, which keeps a pointer to it, and so outlives it. The combo
// is the label model's parent and deletes it.
CNodeToolBar::CNodeToolBar(COrlLadderCtrl& ladder, QWidget* parent)
    : QToolBar(parent),
      ladder_(ladder),
      nodes_(ladder, &release_),
      combo_(new QComboBox),
      labels_(new CNodeLabelModel(combo_)) {
    setIconSize({16, 16});
    setMovable(false);
    combo_->setModel(labels_);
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
    // Queued, so the selection is read after the ladder's own handling of the click has returned.
    connect(&ladder_, &COrlLadderCtrl::MouseClick, this, &CNodeToolBar::UpdateCommands, Qt::QueuedConnection);
    // Comes last because it touches all five actions, which must exist by then.
    UpdateCommands();
}

QString CNodeToolBar::GetComboText() const {
    return combo_->currentText().trimmed();
}

int CNodeToolBar::GetNode(const std::string& label, bool create) {
    if (!create) {
        return nodes_.Find(label);
    }
    // The deferred path spares each node its own combo notification and UpdateCommands;
    // ListNewNodes does both once for the whole batch.
    if (deferListing_) {
        bool made = false;
        const int node = nodes_.FindOrAppend(label, made);
        if (made) {
            labels_->AddLater({ToQString(label)});
        }
        return node;
    }
    int node = nodes_.Find(label);
    if (node < 0) {
        node = nodes_.Create(label);
        combo_->addItem(ToQString(label));
        UpdateCommands();
    }
    return node;
}

void CNodeToolBar::ListNewNodes() {
    nodes_.ShowNew();
    if (!labels_->HasNew()) {
        return;
    }
    labels_->ShowNew();
    UpdateCommands();
}

void CNodeToolBar::RemoveNode(const std::string& label) {
    // findText sees only the rows already shown. Without this step a label still waiting would be
    // missed here and would turn up in the combo later.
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

// Needs no ListNewNodes first, since the model's Clear also drops the labels still waiting.
void CNodeToolBar::RemoveAllNodes() {
    nodes_.RemoveAll();
    // All labels leave the combo at once; their memory goes a slice at a time.
    labels_->Clear(release_);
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

// Goes by the trimmed text in the combo, not by its current item, so the buttons follow typing. A
// hidden ladder turns both move commands off even when a node is selected.
void CNodeToolBar::UpdateCommands() {
    const std::string text = GetComboText().toStdString();
    addNode->setEnabled(!text.empty());
    removeNode->setEnabled(nodes_.Find(text) >= 0);
    removeAllNodes->setEnabled(!nodes_.IsEmpty());
    const bool selected = ladder_.isVisible() && ladder_.IsSelected(LadderItemKind::Node);
    moveLeft->setEnabled(selected);
    moveRight->setEnabled(selected);
}

// The type must match exactly: an event without data, or with a signed int, yields nullopt rather
// than a converted number.
std::optional<std::uint32_t> GetEventNumber(const COrlLadderCtrl& ladder, int event) {
    const QVariant data = ladder.GetEventUserData(event);
    if (data.typeId() != QMetaType::UInt) {
        return std::nullopt;
    }
    return data.toUInt();
}

}  // namespace tamsor
