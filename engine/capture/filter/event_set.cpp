#include "engine/capture/filter/event_set.h"

#include <istream>
#include <utility>

#include "engine/base/engine_host.h"
#include "engine/layers/filter/filter_file_lines.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {

namespace {

constexpr int kFileVersion = 3;

constexpr char kSomeEventsIgnored[] =
    "You are trying to open a filter, which contains extension events.\n"
    "The dll, which is needed to handle these events is not installed.\n"
    "These events will be ignored.";
constexpr char kAllEventsIgnored[] =
    "You are trying to open a filter, which contains only extension events.\n"
    "The dll which is needed to handle these events is not installed.\n"
    "This filter will not be loaded.";

bool IsExtensionEvent(const CTsqEvent& event) {
    return event.GetProtocolId() == FilterProtocolId::Extension;
}

template <class Event>
void FileEvent(CEventGroup<Event>& group, const Event& event) {
    if (IsExtensionEvent(event)) {
        group.extensionEvents.insert_or_assign(event.GetFieldName(), event);
    } else {
        group.events.insert_or_assign(event.GetFieldId(), event);
    }
}

template <class Map, class Key>
const typename Map::mapped_type* FindIn(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

// `events` is the member of each group that takes part.
template <class Event, class Member, class Test>
typename CEventSet<Event>::Verdict EvaluateGroups(const CEventSet<Event>& set, Member events, Test test) {
    typename CEventSet<Event>::Verdict verdict{.holds = !set.IsEnabled()};
    for (auto group = set.GetGroups().begin(); !verdict.holds && group != set.GetGroups().end(); ++group) {
        for (const auto& [key, event] : group->second.*events) {
            verdict = {test(event) == event.GetInclude(), &event};
            // OR is settled by the first event that holds, AND by the first that does not.
            if (verdict.holds == group->second.orFlag) {
                break;
            }
        }
    }
    return verdict;
}

template <class Map>
void WriteEvents(std::ostream& out, const Map& events) {
    WriteNumberLine(out, std::ssize(events));
    for (const auto& [key, event] : events) {
        event.Write(out);
    }
}

}  // namespace

template <class Event>
void CEventSet<Event>::AddEvent(const Event& event) {
    FileEvent(groups_[event.GetProtocolId()], event);
}

template <class Event>
void CEventSet<Event>::RemoveEvent(FilterProtocolId protocol, FilterCriterionId fieldId,
                                   std::string_view attributeName) {
    const auto group = groups_.find(protocol);
    if (group == groups_.end()) {
        return;
    }
    if (protocol == FilterProtocolId::Extension) {
        group->second.extensionEvents.erase(std::string(attributeName));
    } else {
        group->second.events.erase(fieldId);
    }
    if (group->second.IsEmpty()) {
        groups_.erase(group);
    }
}

template <class Event>
const Event* CEventSet<Event>::FindEvent(FilterProtocolId protocol, FilterCriterionId fieldId,
                                         std::string_view attributeName) const {
    const Group* group = FindIn(groups_, protocol);
    if (!group) {
        return nullptr;
    }
    return protocol == FilterProtocolId::Extension ? FindIn(group->extensionEvents, attributeName)
                                                   : FindIn(group->events, fieldId);
}

template <class Event>
Event* CEventSet<Event>::FindEvent(FilterProtocolId protocol, FilterCriterionId fieldId,
                                   std::string_view attributeName) {
    return const_cast<Event*>(std::as_const(*this).FindEvent(protocol, fieldId, attributeName));
}

template <class Event>
bool CEventSet<Event>::GetOrFlag(FilterProtocolId protocol) const {
    const Group* group = FindIn(groups_, protocol);
    return !group || group->orFlag;
}

template <class Event>
void CEventSet<Event>::SetOrFlag(FilterProtocolId protocol, bool orFlag) {
    if (const auto group = groups_.find(protocol); group != groups_.end()) {
        group->second.orFlag = orFlag;
    }
}

template <class Event>
typename CEventSet<Event>::Verdict CEventSet<Event>::Evaluate(const CLayer& layer) const {
    return EvaluateGroups(*this, &Group::events, [&](const Event& event) { return event.Evaluate(layer); });
}

template <class Event>
typename CEventSet<Event>::Verdict CEventSet<Event>::EvaluateItem(const CDecodeNode& item) const {
    return EvaluateGroups(*this, &Group::extensionEvents,
                          [&](const Event& event) { return event.EvaluateItem(item); });
}

template <class Event>
void CEventSet<Event>::Write(std::ostream& out) const {
    WriteNumberLine(out, kFileVersion);
    WriteNumberLine(out, enabled_);
    if (!enabled_) {
        return;
    }
    WriteNumberLine(out, std::ssize(groups_));
    for (const auto& [protocol, group] : groups_) {
        WriteNumberLine(out, static_cast<int>(protocol));
        WriteNumberLine(out, group.orFlag);
        if (group.events.empty()) {
            WriteEvents(out, group.extensionEvents);
        } else {
            WriteEvents(out, group.events);
        }
    }
}

template <class Event>
bool CEventSet<Event>::Read(std::istream& in) {
    Clear();
    const auto version = static_cast<int>(ReadNumberLine(in));
    enabled_ = ReadNumberLine(in) != 0;

    const bool hasExtensions = CProtocolExtensionManager::Instance().HasExtensionProtocols();
    bool anyKept = false;
    bool anyDropped = false;
    for (std::int64_t groupsLeft = enabled_ ? ReadNumberLine(in) : 0; groupsLeft > 0 && in; --groupsLeft) {
        const auto protocol = static_cast<FilterProtocolId>(ReadNumberLine(in));
        Group group{.orFlag = ReadNumberLine(in) != 0};
        for (std::int64_t eventsLeft = ReadNumberLine(in); eventsLeft > 0; --eventsLeft) {
            Event event;
            event.Read(in, version);
            if (!in) {
                break;
            }
            if (IsExtensionEvent(event) && !hasExtensions) {
                anyDropped = true;
            } else {
                FileEvent(group, event);
                anyKept = true;
            }
        }
        if (in || !group.IsEmpty()) {
            groups_[protocol] = std::move(group);
        }
    }

    if (anyDropped) {
        CEngineHost::Current().ShowMessage(anyKept ? kSomeEventsIgnored : kAllEventsIgnored);
    }
    return anyKept || !anyDropped;
}

template class CEventSet<CTsqEvent>;
template class CEventSet<CTsqTriggerEvent>;

}  // namespace tamsor
