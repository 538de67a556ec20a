// A capture trigger: its events and limits, and how often it has fired. A plain value, except that a copy
// starts counting again. The processing worker fires a copy of its own.
#pragma once

#include "engine/capture/filter/event_set.h"

namespace tamsor {

struct TriggerLimits {
    static constexpr std::uint32_t kUnlimited = 0xFFFFFFFF;

    // Frames kept from before the trigger fires.
    std::uint32_t preCaptureSize = 1000;
    // Frames stored after it has fired.
    std::uint32_t stopCaptureAfter = kUnlimited;
    std::uint32_t maxTimesToTrigger = kUnlimited;

    bool operator==(const TriggerLimits&) const = default;
};

class CFrameTrigger : public CTriggerSet {
public:
    CFrameTrigger() = default;
    CFrameTrigger(const CFrameTrigger& other) : CTriggerSet(other), limits(other.limits) {}
    CFrameTrigger& operator=(const CFrameTrigger& other);

    // A match counts as a firing, marks the node and carries out the deciding event's action. A trigger
    // that is disabled, or has fired as often as it may, matches nothing.
    bool Match(CLayer& layer);
    bool MatchItem(CDecodeNode& item);

    bool IsExhausted() const { return fireCount_ >= limits.maxTimesToTrigger; }

    // The set's lines, then the limits and the fire count; numbers that are missing keep their values.
    void Write(std::ostream& out) const;
    bool Read(std::istream& in);

    TriggerLimits limits;

private:
    bool FireOn(CDecodeNode& node, const Verdict& verdict);
    static void Fire(const CTsqTriggerEvent& event);

    std::uint32_t fireCount_ = 0;
};

}  // namespace tamsor
