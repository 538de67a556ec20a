// Follows one direction of a T.38 session, to know how its next packet is to be read. Nothing in a packet
// names its syntax, and the versions that calls negotiate are often wrong, so it is told from the traffic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "libs/decode/t38/ifp_packet.h"

namespace tamsor::decode {

class FaxStream {
public:
    // Each returns how the packet is to be read, and moves on behind it.
    IfpReading Next(Bytes packet);
    // `secondaries` lists the packets before this one, the latest first.
    IfpReading NextDatagram(std::uint16_t sequenceNumber, Bytes packet, const per::Value& secondaries);

    std::size_t BufferedBytes() const { return 0; }

private:
    // Gateways repeat packets, and a repeat must read as its original did.
    static constexpr std::size_t kRemembered = 8;
    struct Seen {
        std::uint16_t sequenceNumber;
        IfpReading reading;
    };

    T38Syntax GetSyntax() const { return evidenceFor2002_ > 0 ? T38Syntax::Of2002 : T38Syntax::Of1998; }
    void Recover(std::size_t lost, const per::Value& secondaries);

    int evidenceFor2002_ = 0;
    HdlcPosition position_ = HdlcPosition::Address;
    std::uint16_t expected_ = 0;
    std::array<std::optional<Seen>, kRemembered> seen_{};
};

}  // namespace tamsor::decode
