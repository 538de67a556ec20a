// What a decode thread makes of a frame from its bytes alone, ahead of the processing worker, and what
// the worker checks before it takes that for the decode that the engine's state would have given.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/layers/decoding/dynamic_port_table.h"
#include "engine/layers/layer.h"
#include "libs/decode/ip_address.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

class CExtensionProtocol;

// The user's port maps as one value. A change makes a new one, so that a decode thread reads a copy that
// nobody changes beneath it.
struct PortTables {
    // Keys are the transport code above the port.
    static constexpr std::size_t kKeys = 3 << 16;

    // Each change counts one up, so that a guess can tell which maps it read without holding them.
    std::uint64_t version = 0;
    std::unordered_map<std::uint32_t, PortProtocolId> protocols;
    // Every packet asks about both its ports, and nearly all of them about ports that are not mapped.
    std::bitset<kKeys> mapped;
    std::unordered_map<std::uint32_t, CExtensionProtocol*> extensions;
};

std::optional<PortProtocolId> FindPortProtocol(const PortTables& tables, std::uint16_t port,
                                               TransportCode transport);

struct DecodeGuess {
    // An endpoint that the guess took to be unannounced.
    struct Unannounced {
        std::uint16_t port = 0;
        TransportCode transport = TransportCode::Udp;
        IpAddress address;
    };
    // A frame's payload asks about its two ends.
    static constexpr std::size_t kMaxUnannounced = 2;

    // The frame's only layer, without its frame; empty when the frame needs the engine's state.
    Handle<CLayer> layer;
    // The version of the maps that the guess read.
    std::uint64_t portsVersion = 0;
    std::array<Unannounced, kMaxUnannounced> unannounced{};
    std::uint8_t unannouncedCount = 0;
    // The RTP that the layer announced, for the worker to note in frame order when it takes the guess.
    CRtpNotes rtpNotes;
};

}  // namespace tamsor
