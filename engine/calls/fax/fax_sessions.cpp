/*
 * Groups a flow's T.38 messages by fax leg, and writes the length of a run of packets into its
 * label.
 */
#include "engine/calls/fax/fax_sessions.h"

#include <cstdio>
#include <cstdlib>

namespace tamsor {

std::map<std::uint16_t, CCallFlow> SplitFaxSessions(const CCallFlow& flow) {
    std::map<std::uint16_t, CCallFlow> sessions;
    for (const Handle<CCallMessage>& message : flow.GetEntries()) {
        if (message->kind == CallMessageKind::T38) {
            // The first message of a leg creates its flow; sessions come out by ascending leg id.
            sessions[message->faxLegId].AddEntry(message);
        }
    }
    return sessions;
}

void AppendFaxRunDuration(std::string& label, FrameTime first, FrameTime last, std::size_t packetCount) {
    constexpr std::int64_t kMicrosPerSecond = 1'000'000;
    if (packetCount < 2) {
        return;
    }
    const std::int64_t micros = std::llabs(last.ToMicroseconds() - first.ToMicroseconds());
    char text[48];
    // The fraction is padded to six digits, so 2050000 microseconds give " (2.050000)".
    std::snprintf(text, sizeof text, " (%lld.%.6lld)", static_cast<long long>(micros / kMicrosPerSecond),
                  static_cast<long long>(micros % kMicrosPerSecond));
    label += text;
}

}  // namespace tamsor
