/*
 * Reads a packet's call identifier from the data that the port table keeps for its two ends.
 */
#include "engine/layers/decoding/fill_input.h"

#include "engine/layers/decoding/dynamic_port_table.h"

namespace tamsor {

std::string_view FillInput::FindAnnouncingCall() const {
    auto callId =
        dynamicPorts.GetDynamicPortData(endpoints.destinationPort, endpoints.destination, transport);
    if (!callId) {
        callId = dynamicPorts.GetDynamicPortData(endpoints.sourcePort, endpoints.source, transport);
    }
    // Empty when neither end has data; otherwise the view holds only until the table changes.
    return callId.value_or(std::string_view());
}

}  // namespace tamsor
