// What later messages of an H.323 call leave unsaid, remembered for each connection and call reference.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "libs/decode/context.h"

namespace tamsor::decode {

struct H323Call {
    // A channel that was asked to carry fax. Its acknowledgement gives the address, but not the purpose.
    struct FaxChannel {
        IpAddress opener;
        std::uint16_t openerPort;
        std::uint16_t number;
        TransportCode transport;

        // Each side numbers its channels for itself.
        bool Is(const IpAddress& address, std::uint16_t port, std::uint16_t channel) const {
            return opener == address && openerPort == port && number == channel;
        }
    };

    // A Facility message that only tunnels H.245 has no identifier of its own.
    std::optional<std::array<std::uint8_t, 16>> guid;
    std::vector<FaxChannel> faxChannels;

    std::size_t BufferedBytes() const { return faxChannels.capacity() * sizeof(FaxChannel); }
};

// The same for both directions of the packet's connection. Only for a normal decode.
H323Call& FindH323Call(Context& context, std::uint16_t callReference);

}  // namespace tamsor::decode
