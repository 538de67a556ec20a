// The node toolbar above a ladder, and the map from address to node that goes with it. The ladder view
// and every call window have one. Interface thread.
#pragma once

#include <QToolBar>
#include <string>
#include <vector>

#include "app/calls/ladder/label_node_table.h"
#include "controls/common/sliced_release.h"
#include "controls/ladder/orl_ladder_ctrl.h"

class QComboBox;

namespace tamsor {

class CNodeLabelModel;

// The nodes that a window made or learned, by label. The control numbers its nodes anew after a removal,
// so the map does too.
class CLadderNodes {
public:
    // What RemoveAll lets go of is freed through `release`, when given.
    explicit CLadderNodes(COrlLadderCtrl& ladder, CSlicedRelease* release = nullptr)
        : ladder_(ladder), release_(release) {}

    // -1 when there is none.
    int Find(const std::string& label) const;
    // Makes a node for a label that has none; a name that stands for several addresses gets a hatched one.
    int Create(const std::string& label);
    // The node of a label; one made for it when there is none joins the ladder at the next AddPending,
    // with all the others made meanwhile: a load can bring thousands of addresses in a slice. Its number
    // holds from now on. `made` tells which.
    int FindOrCreateLater(const std::string& label, bool& made);
    void AddPending();
    // The label of the node made last, while it waits for AddPending.
    const QString& GetPendingLabel() const { return pending_.back().label; }
    // Removes the node and renumbers the rest.
    void Remove(const std::string& label);
    void RemoveAll();
    // The label of a node number, or empty.
    std::string FindLabel(int node) const;
    bool IsEmpty() const { return nodes_.IsEmpty(); }
    // Grows whenever a node goes and the others may be numbered anew; adding one leaves it.
    std::uint64_t GetRemovals() const { return removals_; }

private:
    static LadderNode MakeNode(const std::string& label);
    void Renumber();

    COrlLadderCtrl& ladder_;
    CSlicedRelease* release_;
    CLabelNodeTable nodes_;
    std::vector<LadderNode> pending_;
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
    QStringList newLabels_;
};

// The entry number or index that an event carries, when it carries one.
std::optional<std::uint32_t> GetEventNumber(const COrlLadderCtrl& ladder, int event);

}  // namespace tamsor
