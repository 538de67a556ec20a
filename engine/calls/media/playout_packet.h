// The record of one packet in a jitter-buffer emulation. A plain value.
#pragma once

// What a jitter-buffer emulation did with one packet, or put in the place of a missing one.

#include <cstdint>
#include <optional>

#include "engine/base/frame_store.h"
#include "engine/layers/media/payload_type.h"

namespace tamsor {

// Bits; a packet may have several.
enum class PlayoutState : std::uint32_t {
    NoProblem = 0,
    OutOfSeq = 1,              // Late, but took the place of its placeholder.
    LateDuplicate = 2,         // A copy of a packet still in the buffer.
    UnableToDecode = 4,        // Of an unknown or another codec, or refused by the decoder.
    LostFrame = 8,             // Placeholder for a sequence number that did not arrive in time.
    Duplicating = 16,          // A later packet repeated this one.
    JitterbufferDiscard = 32,  // Missed its deadline.
    Delay = 64,                // Added by an adaptive buffer; the fixed one never sets it.
    Silence = 128,             // Fills a gap in the timestamps.
    Purged = 256,              // Removed by an adaptive buffer; the fixed one never sets it.
    SeqReset = 512,            // A jump in sequence numbers restarted the buffer here.
    TimeStampReset = 1024,     // A gap too long to fill with silence ends here.
    SyncSilence = 2048,        // The lead-in or tail of the voice file.
};

constexpr PlayoutState operator|(PlayoutState a, PlayoutState b) {
    return static_cast<PlayoutState>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

struct CJitterBufferPacket {
    static constexpr std::int32_t kNoSamples = -2;

    PlayoutState state = PlayoutState::NoProblem;

    // Placeholders and silence share these with the packet that they stand next to.
    FrameNumber frameNumber = kNoFrame;
    std::uint32_t arrival = 0;
    std::uint32_t timestamp = 0;
    std::uint32_t jitter = 0;  // RTP units.

    std::uint16_t sequence = 0;
    bool telephoneEvent = false;
    std::optional<CPayloadType> descriptor{};
    std::uint32_t payloadSize = 0;
    std::size_t payloadOffset = 0;  // Into the payload bytes that the emulator keeps.

    std::uint64_t outputStart = 0;            // Byte position in the voice file.
    std::int32_t outputSamples = kNoSamples;  // Stays negative for a packet that wrote nothing.

    bool HasAny(PlayoutState mask) const {
        return (static_cast<std::uint32_t>(state) & static_cast<std::uint32_t>(mask)) != 0;
    }

    // True for a captured packet, false for what the emulator made.
    bool TestFlags() const {
        using enum PlayoutState;
        return !HasAny(Delay | Silence | LostFrame | SyncSilence);
    }

    void AddState(PlayoutState bits) {
        state = state | bits;
        if (HasAny(PlayoutState::JitterbufferDiscard | PlayoutState::LateDuplicate)) {
            outputSamples = 0;
        }
    }

    CJitterBufferPacket MakeNeighbour(PlayoutState neighbourState) const {
        return {neighbourState, frameNumber, arrival, timestamp, jitter, sequence};
    }
};

}  // namespace tamsor
