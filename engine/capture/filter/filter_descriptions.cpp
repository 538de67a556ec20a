#include "engine/capture/filter/filter_descriptions.h"

#include "engine/capture/filter/frame_filter.h"
#include "engine/capture/filter/frame_trigger.h"
#include "engine/layers/filter/event_field_table.h"

namespace tamsor {

namespace {

template <class Event>
using Describer = std::string (*)(const Event&);

template <class Event>
std::string DescribeGroup(const CEventGroup<Event>& group, Describer<Event> describe) {
    std::string text;
    const auto append = [&](const auto& events) {
        for (const auto& entry : events) {
            if (!text.empty()) {
                text += group.orFlag ? " OR " : " AND ";
            }
            text += describe(entry.second);
        }
    };
    append(group.events);
    append(group.extensionEvents);
    return text;
}

template <class Event>
std::string DescribeGroups(const CEventSet<Event>& set, Describer<Event> describe) {
    if (set.GetGroups().empty()) {
        return "Enabled, but Nothing Selected!\n";
    }
    std::string text;
    for (const auto& [protocol, group] : set.GetGroups()) {
        if (!text.empty()) {
            text += "OR \n";
        }
        text += protocol == FilterProtocolId::Extension ? "Extension" : GetFilterProtocolName(protocol);
        text += ": ( " + DescribeGroup(group, describe) + " ) ";
    }
    return text + '\n';
}

std::string DescribeLimit(std::uint32_t limit, const char* unlimitedText) {
    return limit == TriggerLimits::kUnlimited ? unlimitedText : std::to_string(limit);
}

}  // namespace

std::string DescribeFilter(const CFrameFilter& filter) {
    return filter.IsEnabled() ? DescribeGroups(filter, DescribeEvent) : std::string();
}

std::string DescribeTrigger(const CFrameTrigger& trigger) {
    if (!trigger.IsEnabled()) {
        return {};
    }
    std::string text = "Pre Capture Size: " + std::to_string(trigger.limits.preCaptureSize) + '\n';
    text += "Stop Capture After: " + DescribeLimit(trigger.limits.stopCaptureAfter, "Never") + '\n';
    text += "Max Times to Trigger: " + DescribeLimit(trigger.limits.maxTimesToTrigger, "Infinite") + '\n';
    return text + '\n' + DescribeGroups(trigger, DescribeTriggerEvent);
}

}  // namespace tamsor
