// Finds the call of a message that names only its transaction. Transaction numbers of different protocols
// have nothing to do with each other, so only messages of the same kind count. Interface thread only.
#pragma once

#include <cstdint>

namespace tamsor {

class CCallMessage;

// Gives `message` the call identifier of the nearest earlier message of its transaction that has one.
bool TakeEarlierCallId(CCallMessage& message, std::uint32_t window);

// True when the MEGACO or MGCP message has a call identifier, or was given one. A MEGACO request for a new
// context learns it from the reply, so there the search also goes forward.
bool ResolveTransactionCallId(CCallMessage& message, std::uint32_t window);

}  // namespace tamsor
