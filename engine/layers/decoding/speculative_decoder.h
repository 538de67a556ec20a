// Decodes a frame from its bytes alone, as a decode thread does ahead of the processing worker: with a
// copy of the port maps, no announced ports and no reassembly. What needs more than the bytes gives no
// layer, and the worker decodes that frame with the engine's state; guess_rules.h says what makes a guess
// safe. One per decode thread.
#pragma once

#include <memory>

#include "engine/layers/decoding/decode_guess.h"
#include "engine/layers/decoding/dynamic_port_table.h"
#include "libs/decode/decoder.h"

namespace tamsor {

class CDecodeEngine;

class CSpeculativeDecoder final : private decode::DecodeCallbacks {
public:
    CSpeculativeDecoder() = default;

    // Takes the engine's maps as they are now, for the guesses that follow.
    void Refresh(const CDecodeEngine& engine);
    DecodeGuess Guess(const CFrame& frame);

private:
    std::optional<PortProtocolId> LookUpPort(std::uint16_t port, TransportCode transport) const override;
    std::optional<PortProtocolId> LookUpDynamicPort(std::uint16_t port, const IpAddress& address,
                                                    TransportCode transport) const override;
    bool IsDynamicPortSharedWithRtp(std::uint16_t port, const IpAddress& address,
                                    TransportCode transport) const override;
    decode::Framing FrameExtension(std::uint16_t port, Bytes stream, std::size_t scanned) const override;

    Handle<CLayer> BuildLayer(const decode::DecodeResult& result, Bytes frame);

    std::shared_ptr<const PortTables> tables_ = std::make_shared<const PortTables>();
    // The guess being made; the decode library asks through const callbacks.
    mutable DecodeGuess* guess_ = nullptr;
    // The decode asked what only the engine's state can answer (more ends than a guess can check, or
    // an announced port): the frame is the worker's to decode.
    mutable bool needsEngineState_ = false;
    // Announcements that a layer makes are for the worker to make, in frame order.
    CDynamicPortTable announced_;
    decode::Decoder decoder_{*this};
};

}  // namespace tamsor
