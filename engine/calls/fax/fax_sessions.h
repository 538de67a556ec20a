// The fax sessions of a built call, and the labels of their runs: what a call window condenses T.38 into.
// Interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/calls/flow/call_flow.h"

namespace tamsor {

// The T.38 messages of the flow, one flow for each fax session (the fax leg that the builder gave them),
// in the flow's order. The messages are shared with the flow.
std::map<std::uint16_t, CCallFlow> SplitFaxSessions(const CCallFlow& flow);

// A run of one signal shows how long it lasted: " (2.500000)" for two and a half seconds. A run of one
// packet keeps its label.
void AppendFaxRunDuration(std::string& label, FrameTime first, FrameTime last, std::size_t packetCount);

}  // namespace tamsor
