// The events of a filter or trigger, grouped by protocol. A set holds when any of its groups holds.
// A plain value without a lock; evaluating changes nothing.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "engine/layers/filter/tsq_event.h"

namespace tamsor {

template <class Event>
struct CEventGroup {
    // Whether one event suffices; otherwise all of them have to hold.
    bool orFlag = true;
    std::map<FilterCriterionId, Event> events;
    // Keyed by attribute name.
    std::map<std::string, Event, std::less<>> extensionEvents;

    bool IsEmpty() const { return events.empty() && extensionEvents.empty(); }
};

template <class Event>
class CEventSet {
public:
    using Group = CEventGroup<Event>;

    // A disabled set holds for everything; an enabled one without events for nothing.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // Files the event under its protocol, in place of one on the same field or attribute.
    void AddEvent(const Event& event);
    // Extension events are found by `attributeName`, all others by `fieldId`. A group goes with its last
    // event.
    void RemoveEvent(FilterProtocolId protocol, FilterCriterionId fieldId,
                     std::string_view attributeName = {});
    const Event* FindEvent(FilterProtocolId protocol, FilterCriterionId fieldId,
                           std::string_view attributeName = {}) const;
    Event* FindEvent(FilterProtocolId protocol, FilterCriterionId fieldId,
                     std::string_view attributeName = {});
    void Clear() { groups_.clear(); }

    const std::map<FilterProtocolId, Group>& GetGroups() const { return groups_; }
    // A protocol without events has no group: it answers true, and cannot be changed.
    bool GetOrFlag(FilterProtocolId protocol) const;
    void SetOrFlag(FilterProtocolId protocol, bool orFlag);

    struct Verdict {
        bool holds = false;
        // The event that was evaluated last, and so decided.
        const Event* lastEvent = nullptr;
    };
    // A layer is judged by the built-in protocols' events, an item by the extension events.
    Verdict Evaluate(const CLayer& layer) const;
    Verdict EvaluateItem(const CDecodeNode& item) const;

    // A disabled set is written without its events.
    void Write(std::ostream& out) const;
    // Keeps the events up to the point where the stream fails. False when the set is not to be used: it has
    // nothing but extension events and there is no extension, which the user is told. Throws InvalidRegex.
    bool Read(std::istream& in);

private:
    bool enabled_ = false;
    std::map<FilterProtocolId, Group> groups_;
};

extern template class CEventSet<CTsqEvent>;
extern template class CEventSet<CTsqTriggerEvent>;

using CFilterSet = CEventSet<CTsqEvent>;
using CTriggerSet = CEventSet<CTsqTriggerEvent>;

}  // namespace tamsor
