// What a ladder shows: nodes in their display order, a ring of events, pairs of events and the selection.
// Interface thread.
#pragma once

#include <QColor>
#include <QMultiHash>
#include <QVariant>
#include <algorithm>
#include <boost/container/deque.hpp>
#include <optional>
#include <vector>

#include "controls/common/prefaulted_allocator.h"
#include "controls/common/sliced_release.h"
#include "controls/ladder/ladder_types.h"

namespace tamsor {

// A node or an event added with a label key instead of a label gets its label from the model's label
// source when the label is first shown or asked for: a load adds far more of them than are ever seen.
inline constexpr std::uint64_t kNoLabelKey = ~std::uint64_t{0};

struct LadderNode {
    QString label;
    LadderNodeType type = LadderNodeType::Orange;
    std::uint64_t labelKey = kNoLabelKey;
};

// What the ladder holds of an event: numbers only, so that the hundreds of thousands a load brings cost no
// text or variant each. Its label and user data are the model's to give (EventLabel, EventUserData).
struct CLadderEvent {
    LadderEventTime time;
    int origin = 0;
    int destination = 0;
    std::uint64_t labelKey = kNoLabelKey;
    std::optional<QRgb> color;
    bool thick = false;
};

// Writes the labels that were left to it. What it answers once stays the label.
class LadderLabelSource {
public:
    virtual ~LadderLabelSource() = default;
    virtual QString GetNodeLabel(std::uint64_t key) const = 0;
    virtual QString GetEventLabel(const CLadderEvent& event) const = 0;
};

// Two events, by their present numbers, joined by a band.
struct LadderEventPair {
    int first = -1;
    int second = -1;
    QColor color;

    bool operator==(const LadderEventPair&) const = default;
};

class LadderModel {
public:
    // Where removing all nodes or events leaves what they held, to be freed later; by default it is
    // freed at once.
    void SetRelease(CSlicedRelease* release) { release_ = release; }
    // Must outlive the model; without one, a label key stands for an empty label.
    void SetLabelSource(const LadderLabelSource* source) { labelSource_ = source; }

    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    // Null for a number that names no node. Its label may still be to be written: see NodeLabel.
    const LadderNode* Node(int node) const;
    // Empty for a number that names no node.
    const QString& NodeLabel(int node) const;
    int AddNode(const QString& label = {});
    int AddNode(LadderNode node);
    void SetNodeLabel(int node, const QString& label);
    void SetNodeType(int node, LadderNodeType type);
    // The lowest number with this label, or -1.
    int FindNode(const QString& label) const;
    // Takes the node's events with it; later nodes move down one number.
    void RemoveNode(int node);
    void RemoveAllNodes();

    int NodeAt(int position) const { return order_[position]; }
    // -1 for a number that names no node.
    int PositionOf(int node) const;
    void SwapPositions(int first, int second);

    int MaxEvents() const { return maxEvents_; }
    // Removes all events.
    void SetMaxEvents(int maxEvents);
    int EventCount() const { return static_cast<int>(events_.size()); }
    // Null for a number that names no event; 0 is the oldest one held. Its label may still be to be
    // written: see EventLabel.
    const CLadderEvent* Event(int number) const;
    CLadderEvent* Event(int number);
    // Empty for a number that names no event.
    const QString& EventLabel(int number) const;
    void SetEventLabel(int number, const QString& label);
    // Empty for a number that names no event, or an event added without any.
    QVariant EventUserData(int number) const;
    void SetEventUserData(int number, const QVariant& userData);
    // Asks the label source now for every event label it has not written yet.
    void WriteEventLabels();
    // The same for the events whose label keys are below `key`, where keys grow from older to newer events:
    // each event is looked at once, so that asking again after every few new events costs no more than
    // they do.
    void WriteEventLabelsBelow(std::uint64_t key);
    // A full ring drops its oldest event first. Returns the new event's number.
    int AddEvent(const CLadderEvent& event, const QString& label = {}, const QVariant& userData = {});
    // The same with an unsigned number for user data: it becomes a variant, of type UInt, only when asked
    // for. A load adds one for every row, so this is the short way.
    int AddNumberedEvent(const CLadderEvent& event, std::uint32_t number, const QString& label = {}) {
        if (!label.isNull()) {
            return AddEvent(event, label, QVariant(number));
        }
        MakeRoom();
        events_.push_back({event, Carried::Number, false, number, nextSerial_++});
        return EventCount() - 1;
    }
    void RemoveEventAt(int number);
    void RemoveAllEvents();

    bool AddEventPair(int first, int second, const QColor& color);
    // The pairs that reach into the events from `first` up to, but not including, `end`.
    std::vector<LadderEventPair> PairsWithin(int first, int end) const;

    LadderItem Selection() const;
    void Select(LadderItem item);

private:
    // Event numbers shift whenever an event leaves, so pairs and the selection hold serial numbers.
    using Serial = std::uint64_t;

    // What an event carries besides its numbers.
    enum class Carried : std::uint8_t { Nothing, Number, Extra };
    // A label or user data other than a number is rare in a load, and goes beside the ring.
    struct EventExtra {
        QString label;
        QVariant userData;
    };
    // The event's own fields come first, so that these fill the room they leave at their end.
    struct HeldEvent : CLadderEvent {
        Carried carried = Carried::Nothing;
        bool paired = false;
        // The number, or the index of the event's entry in extras_.
        std::uint32_t carriedValue = 0;
        Serial serial = 0;
    };
    struct HeldPair {
        Serial first = 0;
        Serial second = 0;
        QColor color;
    };

    // A full ring drops its oldest event.
    void MakeRoom() {
        if (EventCount() >= std::max(maxEvents_, 1)) {
            RemoveEventAt(0);
        }
    }
    // The event's entry beside the ring, made when it has none; a number it carried moves into it.
    EventExtra& ExtraOf(HeldEvent& held) const;
    void ReleaseExtra(const HeldEvent& held);
    int NumberOf(Serial serial) const;
    void ValidateEventPairs();
    void RenumberAfter(int removedNode);
    void IndexNodes();
    // Labels are looked up only on the user's request, so the nodes a load brings are indexed then.
    void IndexNewNodes() const;
    template <class Container>
    void Drop(Container& container);

    // Labels are written into them when first asked for. In blocks, so that a load's tens of thousands of
    // nodes are never moved as they grow.
    static constexpr std::size_t kNodesPerBlock = 1024;
    using NodeList = boost::container::deque<
        LadderNode, CPrefaultedAllocator<LadderNode>,
        boost::container::deque_options_t<boost::container::block_size<kNodesPerBlock>>>;
    mutable NodeList nodes_;
    std::vector<int> order_;
    std::vector<int> positions_;
    mutable QMultiHash<QString, int> nodesByLabel_;
    // The nodes below this number are in nodesByLabel_.
    mutable int indexed_ = 0;

    // In blocks of many events: a load adds hundreds of thousands, and a block a few events long would
    // cost an allocation for every few.
    static constexpr std::size_t kEventsPerBlock = 1024;
    using EventRing = boost::container::deque<
        HeldEvent, CPrefaultedAllocator<HeldEvent>,
        boost::container::deque_options_t<boost::container::block_size<kEventsPerBlock>>>;
    mutable EventRing events_;
    // Entries stay where they are until their event goes, so that a label given out stays valid; the free
    // ones are used again first.
    static constexpr std::size_t kExtrasPerBlock = 256;
    using ExtraList = boost::container::deque<
        EventExtra, void, boost::container::deque_options_t<boost::container::block_size<kExtrasPerBlock>>>;
    mutable ExtraList extras_;
    mutable std::vector<std::uint32_t> freeExtras_;
    std::vector<HeldPair> pairs_;
    int maxEvents_ = 150;
    Serial nextSerial_ = 0;
    // The events older than this one have been looked at by WriteEventLabelsBelow.
    Serial labelsLookedAt_ = 0;

    int selectedNode_ = -1;
    std::optional<Serial> selectedEvent_;
    CSlicedRelease* release_ = nullptr;
    const LadderLabelSource* labelSource_ = nullptr;
};

}  // namespace tamsor
