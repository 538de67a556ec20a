// The node toolbar above a ladder, and the map from address to node that goes with it. The ladder view
// and every call window have one. Interface thread.
#pragma once

#include <QToolBar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/calls/ladder/ipv4_node_table.h"
#include "app/calls/ladder/label_node_table.h"
#include "app/calls/ladder/node_label_model.h"
#include "controls/common/sliced_release.h"
#include "controls/ladder/orl_ladder_ctrl.h"

class QComboBox;

namespace tamsor {

// The label of a node made from an IPv4 address: its dotted text.
std::string GetAddressLabel(std::uint32_t address);
// The address whose dotted text the label is, if it is one.
std::optional<std::uint32_t> ParseAddressLabel(std::string_view label);

// The nodes that a window made or learned, by label. The control numbers its nodes anew after a removal,
// so the map does too. A node made from an IPv4 address has the address's dotted text for its label, which
// is written only when the ladder shows it or someone asks for it.
class CLadderNodes {
public:
    // What RemoveAll lets go of is freed through `release`, when given.
    explicit CLadderNodes(COrlLadderCtrl& ladder, CSlicedRelease* release = nullptr)
        : ladder_(ladder), release_(release) {}

    // -1 when there is none.
    int Find(const std::string& label) const;
    // Makes a node for a label that has none; a name that stands for several addresses gets a hatched one.
    int Create(const std::string& label);
    // The node of a label; one made for it when there is none joins the ladder at once, but the ladder's
    // scroll bars follow only at the next ShowNew, with all the others made meanwhile: a load can bring
    // thousands of addresses in a slice. `made` tells which.
    int FindOrAppend(const std::string& label, bool& made);
    // The same for the label of an IPv4 address, with no text made for it. `made` tells whether it is new.
    int FindOrAppendAddress(std::uint32_t address, bool& made) {
        made = false;
        return byAddress_.FindOrAdd(address, [&] {
            made = true;
            // No naming map entry is in force while addresses name their nodes, so none stands for a
            // shared name.
            return ladder_.AppendNode({.labelKey = address});
        });
    }
    // The node labelled with the address's dotted text, or -1.
    int FindAddress(std::uint32_t address) const { return byAddress_.Find(address); }
    void ShowNew() { ladder_.ShowAppended(); }
    // Removes the node and renumbers the rest.
    void Remove(const std::string& label);
    void RemoveAll();
    // The label of a node number, or empty.
    std::string FindLabel(int node) const;
    bool IsEmpty() const { return nodes_.IsEmpty() && byAddress_.GetSize() == 0; }
    // Grows whenever a node goes and the others may be numbered anew; adding one leaves it.
    std::uint64_t GetRemovals() const { return removals_; }

private:
    static LadderNode MakeNode(const std::string& label);
    // A label that is an address's dotted text is found by the address too.
    void Enter(const std::string& label, int node);
    void Renumber(int removedNode);

    COrlLadderCtrl& ladder_;
    CSlicedRelease* release_;
    // The nodes made for a label. Those made from an address are only in byAddress_.
    CLabelNodeTable nodes_;
    // Every node whose label is the dotted text of an IPv4 address, by that address.
    CIpv4NodeTable byAddress_;
    std::uint64_t removals_ = 0;
};

class CNodeToolBar : public QToolBar {
    Q_OBJECT

public:
    CNodeToolBar(COrlLadderCtrl& ladder, QWidget* parent);

    CLadderNodes& Nodes() { return nodes_; }
    QComboBox& Combo() const { return *combo_; }

    // The node of a label, made and listed when new; -1 when `create` is false and there is none.
    int GetNode(const std::string& label, bool create = true);
    // The same for the dotted text of an IPv4 address, while listing is deferred: the label is written
    // when the ladder or the combo shows it. Asked twice for every row of a load.
    int GetAddressNode(std::uint32_t address, bool create = true) {
        if (!create) {
            return nodes_.FindAddress(address);
        }
        bool made = false;
        const int node = nodes_.FindOrAppendAddress(address, made);
        if (made) {
            labels_->AddLater({.address = address, .isAddress = true});
        }
        if (!deferListing_) {
            ListNewNodes();
        }
        return node;
    }
    // While on, new nodes join the ladder and the combo at the next ListNewNodes, all in one step.
    void SetDeferredListing(bool on) { deferListing_ = on; }
    void ListNewNodes();
    void RemoveNode(const std::string& label);
    void RemoveAllNodes();
    void SelectLabel(const QString& label);
    // Where the window's own buttons go: the ladder view's "Discover", the call window's "Merge".
    void InsertWindowAction(QAction* action);
    void UpdateCommands();

    QAction* addNode;
    QAction* removeNode;
    QAction* removeAllNodes;
    QAction* moveLeft;
    QAction* moveRight;

private:
    QString GetComboText() const;

    COrlLadderCtrl& ladder_;
    // Thousands of nodes leave in one step; their labels are freed while the window goes on.
    CSlicedRelease release_;
    CLadderNodes nodes_;
    QComboBox* combo_;
    CNodeLabelModel* labels_;
    bool deferListing_ = false;
};

// The entry number or index that an event carries, when it carries one.
std::optional<std::uint32_t> GetEventNumber(const COrlLadderCtrl& ladder, int event);

}  // namespace tamsor
