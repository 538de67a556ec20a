/*
 * Finds the call state for a packet, putting the lower endpoint first so that both directions give
 * the same key.
 */
#include "libs/decode/h323/h323_call.h"

#include <tuple>

#include "libs/decode/session.h"

namespace tamsor::decode {

H323Call& FindH323Call(Context& context, std::uint16_t callReference) {
    const PacketEndpoints& ends = context.endpoints;
    const bool ascends =
        std::tie(ends.source, ends.sourcePort) < std::tie(ends.destination, ends.destinationPort);
    reassemble::FlowKey key = KeyOf(ascends ? ends : Reversed(ends));
    // Frees the low 16 bits for the call reference: number 2 with reference 5 gives 0x20005.
    key.number = key.number << 16 | callReference;
    return context.session->h323Calls.FindOrAdd(key, context.session->seconds);
}

}  // namespace tamsor::decode
