#include "engine/layers/decoding/speculative_decoder.h"

#include "engine/layers/decoding/decode_engine.h"
#include "engine/layers/decoding/guess_rules.h"
#include "engine/layers/decoding/layer_builder.h"

namespace tamsor {

void CSpeculativeDecoder::Refresh(const CDecodeEngine& engine) {
    tables_ = engine.GetPortTables();
}

DecodeGuess CSpeculativeDecoder::Guess(const CFrame& frame) {
    DecodeGuess guess;
    guess.portsVersion = tables_->version;
    if (frame.GetKind() == FrameKind::Tdm) {
        return guess;
    }
    guess_ = &guess;
    needsEngineState_ = false;
    const decode::DecodeResult result =
        decoder_.Decode(frame.GetLinkTypeName(), frame.GetData(), frame.GetTime().seconds);
    guess_ = nullptr;
    if (decoder_.HoldsState()) {
        // A fragment, a stream or a call: the engine's own state decides what it becomes.
        decoder_.Reset();
        return guess;
    }
    if (!needsEngineState_ && MayGuess(result.protocol, result.transport)) {
        announced_.JournalRtpNotes(&guess.rtpNotes, frame.GetData());
        guess.layer = BuildLayer(result, frame.GetData());
        announced_.JournalRtpNotes(nullptr);
        if (!guess.rtpNotes.IsComplete()) {
            guess.layer = nullptr;
        }
    }
    return guess;
}

Handle<CLayer> CSpeculativeDecoder::BuildLayer(const decode::DecodeResult& result, Bytes frame) {
    Handle<CLayer> layer = BuildDecodedLayer(result, announced_, frame);
    if (announced_.IsEmpty()) {
        return layer;
    }
    // Announced ports change how later frames decode, so the worker makes them itself; RTP notes only
    // tell fax ports that carry voice, and the worker makes them when it takes the guess.
    const bool announcedPorts = announced_.HasEndpoints();
    announced_.ClearDynamicPorts();
    return announcedPorts ? nullptr : layer;
}

std::optional<PortProtocolId> CSpeculativeDecoder::LookUpPort(std::uint16_t port,
                                                              TransportCode transport) const {
    return FindPortProtocol(*tables_, port, transport);
}

std::optional<PortProtocolId> CSpeculativeDecoder::LookUpDynamicPort(std::uint16_t port,
                                                                     const IpAddress& address,
                                                                     TransportCode transport) const {
    if (guess_->unannouncedCount < DecodeGuess::kMaxUnannounced) {
        guess_->unannounced[guess_->unannouncedCount++] = {port, transport, address};
    } else {
        needsEngineState_ = true;
    }
    return std::nullopt;
}

bool CSpeculativeDecoder::IsDynamicPortSharedWithRtp(std::uint16_t, const IpAddress&, TransportCode) const {
    // Only announced ports are asked about, and those are the worker's to know: this guess is no good.
    needsEngineState_ = true;
    return false;
}

decode::Framing CSpeculativeDecoder::FrameExtension(std::uint16_t, Bytes stream, std::size_t) const {
    // Streams are the worker's; this decode is thrown away.
    return decode::Framing::Garbage(stream.size());
}

}  // namespace tamsor
