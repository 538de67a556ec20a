/*
 * Keeps a ladder's nodes, a bounded ring of events, event pairs and the selection. An event's
 * number is its place in the ring and shifts when an older one leaves, so pairs and the selected
 * event are held by serial and NumberOf turns that back into a number. A label left to the source
 * is written when first read, by const methods over mutable containers, so reading can change the
 * model. Code that removes events also has to release their entries in extras_ and drop their
 * pairs.
 */
#include "controls/ladder/ladder_model.h"

#include <algorithm>

namespace tamsor {

const LadderNode* LadderModel::Node(int node) const {
    return node >= 0 && node < NodeCount() ? &nodes_[node] : nullptr;
}

namespace {

const QString kNoLabel;

}  // namespace

const QString& LadderModel::NodeLabel(int node) const {
    if (!Node(node)) {
        return kNoLabel;
    }
    LadderNode& held = nodes_[node];
    // The key is cleared whatever the answer, so the source is asked once. Without a source it is
    // cleared too, so the source has to be set before labels are first read.
    if (held.labelKey != kNoLabelKey) {
        held.label = labelSource_ ? labelSource_->GetNodeLabel(held.labelKey) : QString();
        held.labelKey = kNoLabelKey;
    }
    return held.label;
}

int LadderModel::AddNode(const QString& label) {
    return AddNode(LadderNode{label});
}

int LadderModel::AddNode(LadderNode node) {
    const int number = NodeCount();
    const bool known = node.type == LadderNodeType::Hatched || node.type == LadderNodeType::Orange;
    if (!known) {
        node.type = LadderNodeType::Solid;
    }
    nodes_.push_back(std::move(node));
    // The new node goes last, where number and position agree. The two lists keep the rule
    // positions_[order_[p]] == p.
    order_.push_back(number);
    positions_.push_back(number);
    return number;
}

void LadderModel::SetNodeLabel(int node, const QString& label) {
    if (Node(node)) {
        // An indexed node sits in the hash under its present label, so the old entry has to be
        // removed before the label changes.
        if (node < indexed_) {
            nodesByLabel_.remove(nodes_[node].label, node);
            nodesByLabel_.insert(label, node);
        }
        nodes_[node].label = label;
        nodes_[node].labelKey = kNoLabelKey;
    }
}

void LadderModel::SetNodeType(int node, LadderNodeType type) {
    if (Node(node)) {
        const bool known = type == LadderNodeType::Hatched || type == LadderNodeType::Orange;
        nodes_[node].type = known ? type : LadderNodeType::Solid;
    }
}

int LadderModel::FindNode(const QString& label) const {
    IndexNewNodes();
    const auto [first, end] = nodesByLabel_.equal_range(label);
    return first == end ? -1 : *std::min_element(first, end);
}

void LadderModel::RemoveNode(int node) {
    const auto touches = [node](const HeldEvent& held) {
        return held.origin == node || held.destination == node;
    };
    // Has to run before the erase, as remove_if leaves unspecified values behind the events it
    // keeps.
    for (const HeldEvent& held : events_) {
        if (touches(held)) {
            ReleaseExtra(held);
        }
    }
    events_.erase(std::remove_if(events_.begin(), events_.end(), touches), events_.end());
    ValidateEventPairs();
    if (Node(node)) {
        nodes_.erase(nodes_.begin() + node);
        std::erase(order_, node);
        // order_ has to hold the new numbers before IndexNodes derives positions_ from it.
        RenumberAfter(node);
        IndexNodes();
    }
}

void LadderModel::RemoveAllNodes() {
    RemoveAllEvents();
    Drop(nodes_);
    Drop(nodesByLabel_);
    indexed_ = 0;
    order_.clear();
    positions_.clear();
    selectedNode_ = -1;
}

int LadderModel::PositionOf(int node) const {
    return Node(node) ? positions_[node] : -1;
}

void LadderModel::SwapPositions(int first, int second) {
    std::swap(positions_[order_[first]], positions_[order_[second]]);
    std::swap(order_[first], order_[second]);
}

void LadderModel::SetMaxEvents(int maxEvents) {
    maxEvents_ = maxEvents;
    // MakeRoom drops one event for each one added, so with 150 held and a limit lowered to 100 the
    // ring would stay at 150.
    RemoveAllEvents();
}

const CLadderEvent* LadderModel::Event(int number) const {
    return number >= 0 && number < EventCount() ? &events_[number] : nullptr;
}

CLadderEvent* LadderModel::Event(int number) {
    return const_cast<CLadderEvent*>(std::as_const(*this).Event(number));
}

const QString& LadderModel::EventLabel(int number) const {
    if (!Event(number)) {
        return kNoLabel;
    }
    HeldEvent& held = events_[number];
    if (held.labelKey != kNoLabelKey) {
        QString label = labelSource_ ? labelSource_->GetEventLabel(held) : QString();
        held.labelKey = kNoLabelKey;
        if (!label.isNull()) {
            ExtraOf(held).label = std::move(label);
        }
    }
    return held.carried == Carried::Extra ? extras_[held.carriedValue].label : kNoLabel;
}

void LadderModel::SetEventLabel(int number, const QString& label) {
    if (Event(number)) {
        HeldEvent& held = events_[number];
        held.labelKey = kNoLabelKey;
        // A null label needs no entry, but has to overwrite the label in an entry that exists.
        if (!label.isNull() || held.carried == Carried::Extra) {
            ExtraOf(held).label = label;
        }
    }
}

QVariant LadderModel::EventUserData(int number) const {
    if (!Event(number)) {
        return {};
    }
    const HeldEvent& held = events_[number];
    switch (held.carried) {
    case Carried::Number:
        return QVariant(held.carriedValue);
    case Carried::Extra:
        return extras_[held.carriedValue].userData;
    case Carried::Nothing:
        break;
    }
    return {};
}

void LadderModel::SetEventUserData(int number, const QVariant& userData) {
    if (Event(number)) {
        ExtraOf(events_[number]).userData = userData;
    }
}

int LadderModel::AddEvent(const CLadderEvent& event, const QString& label, const QVariant& userData) {
    // Room is made first, so that the number returned is right: a full ring of 150 gives 149 for
    // each new event.
    MakeRoom();
    HeldEvent held{event};
    if (!label.isNull() || userData.isValid()) {
        ExtraOf(held) = {label, userData};
    }
    held.serial = nextSerial_++;
    events_.push_back(held);
    return EventCount() - 1;
}

LadderModel::EventExtra& LadderModel::ExtraOf(HeldEvent& held) const {
    if (held.carried == Carried::Extra) {
        return extras_[held.carriedValue];
    }
    EventExtra extra;
    // The number has to be read before carriedValue turns into an index.
    if (held.carried == Carried::Number) {
        extra.userData = QVariant(held.carriedValue);
    }
    held.carried = Carried::Extra;
    if (!freeExtras_.empty()) {
        held.carriedValue = freeExtras_.back();
        freeExtras_.pop_back();
        return extras_[held.carriedValue] = std::move(extra);
    }
    held.carriedValue = static_cast<std::uint32_t>(extras_.size());
    return extras_.emplace_back(std::move(extra));
}

// Leaves the event itself unchanged, so the caller has to remove it afterwards. Released twice, an
// index would be in the free list twice and two events would share one entry.
void LadderModel::ReleaseExtra(const HeldEvent& held) {
    if (held.carried == Carried::Extra) {
        extras_[held.carriedValue] = {};
        freeExtras_.push_back(held.carriedValue);
    }
}

void LadderModel::WriteEventLabels() {
    for (int number = 0; number < EventCount(); ++number) {
        EventLabel(number);
    }
}

void LadderModel::WriteEventLabelsBelow(std::uint64_t key) {
    // The event with this serial may have left, so the search takes the next one still held. With
    // label keys 10 to 13 and a key of 12, the first two labels are written and the next call
    // starts at the third event.
    auto held = std::lower_bound(events_.begin(), events_.end(), labelsLookedAt_,
                                 [](const HeldEvent& event, Serial wanted) { return event.serial < wanted; });
    for (; held != events_.end(); ++held) {
        if (held->labelKey == kNoLabelKey) {
            continue;
        }
        if (held->labelKey >= key) {
            break;
        }
        EventLabel(static_cast<int>(held - events_.begin()));
    }
    labelsLookedAt_ = held != events_.end() ? held->serial : nextSerial_;
}

void LadderModel::RemoveEventAt(int number) {
    if (!Event(number)) {
        return;
    }
    const HeldEvent& held = events_[number];
    // The flag spares unpaired events the search through pairs_. held refers into the ring, so the
    // erase comes last.
    if (held.paired) {
        std::erase_if(pairs_, [&held](const HeldPair& pair) {
            return pair.first == held.serial || pair.second == held.serial;
        });
    }
    ReleaseExtra(held);
    events_.erase(events_.begin() + number);
}

void LadderModel::RemoveAllEvents() {
    Drop(events_);
    Drop(extras_);
    // The free indices point into the entries just dropped. nextSerial_ runs on, so an old
    // selection cannot match a new event.
    freeExtras_ = {};
    pairs_.clear();
}

bool LadderModel::AddEventPair(int first, int second, const QColor& color) {
    if (!Event(first) || !Event(second)) {
        return false;
    }
    events_[first].paired = true;
    events_[second].paired = true;
    pairs_.push_back({events_[first].serial, events_[second].serial, color});
    return true;
}

std::vector<LadderEventPair> LadderModel::PairsWithin(int first, int end) const {
    std::vector<LadderEventPair> found;
    if (!Event(first) || !Event(end - 1)) {
        return found;
    }
    const Serial oldest = events_[first].serial;
    const Serial newest = events_[end - 1].serial;
    for (const HeldPair& pair : pairs_) {
        // Overlap, not containment: for events 10 to 19 a pair of 5 and 30 counts, one of 3 and 9
        // does not.
        if (std::max(pair.first, pair.second) >= oldest && std::min(pair.first, pair.second) <= newest) {
            found.push_back({NumberOf(pair.first), NumberOf(pair.second), pair.color});
        }
    }
    return found;
}

LadderItem LadderModel::Selection() const {
    if (selectedNode_ >= 0) {
        return {LadderItemKind::Node, selectedNode_};
    }
    const int number = selectedEvent_ ? NumberOf(*selectedEvent_) : -1;
    return number >= 0 ? LadderItem{LadderItemKind::Event, number} : LadderItem{};
}

void LadderModel::Select(LadderItem item) {
    selectedNode_ = item.kind == LadderItemKind::Node && Node(item.number) ? item.number : -1;
    selectedEvent_.reset();
    if (item.kind == LadderItemKind::Event && Event(item.number)) {
        selectedEvent_ = events_[item.number].serial;
    }
}

int LadderModel::NumberOf(Serial serial) const {
    const auto found =
        std::lower_bound(events_.begin(), events_.end(), serial,
                         [](const HeldEvent& held, Serial wanted) { return held.serial < wanted; });
    // Serials ascend along the ring but have gaps where events were removed, so the one found may
    // be a later event.
    return found != events_.end() && found->serial == serial ? static_cast<int>(found - events_.begin()) : -1;
}

void LadderModel::ValidateEventPairs() {
    std::erase_if(pairs_, [this](const HeldPair& pair) {
        return NumberOf(pair.first) < 0 || NumberOf(pair.second) < 0;
    });
}

// Runs after the node has left nodes_, as Node() has to check against the new count. With node 2
// removed, order_ {3, 0, 1} becomes {2, 0, 1}.
void LadderModel::RenumberAfter(int removedNode) {
    const auto renumbered = [removedNode](int node) { return node > removedNode ? node - 1 : node; };
    std::ranges::transform(order_, order_.begin(), renumbered);
    selectedNode_ = selectedNode_ == removedNode ? -1 : renumbered(selectedNode_);
    for (CLadderEvent& event : events_) {
        event.origin = renumbered(event.origin);
        event.destination = renumbered(event.destination);
        if (!Node(event.destination)) {
            event.destination = event.origin + 1;
        }
    }
}

template <class Container>
void LadderModel::Drop(Container& container) {
    // With a release set, the exchange empties the container at once and its contents are handed
    // on to be freed later.
    if (release_) {
        release_->Release(std::exchange(container, {}));
    } else {
        container = {};
    }
}

void LadderModel::IndexNodes() {
    // Nodes after the removed one have new numbers, so the index is emptied and FindNode fills it
    // again when next called.
    nodesByLabel_.clear();
    indexed_ = 0;
    positions_.resize(nodes_.size());
    for (int i = 0; i < NodeCount(); ++i) {
        positions_[order_[i]] = i;
    }
}

void LadderModel::IndexNewNodes() const {
    // NodeLabel first writes a label left to the source, so the hash holds the final text. The
    // count is kept between calls, so a later call adds just the new nodes.
    for (; indexed_ < NodeCount(); ++indexed_) {
        nodesByLabel_.insert(NodeLabel(indexed_), indexed_);
    }
}

}  // namespace tamsor
