// The RTP streams of a call flow, and their replay into the stream analysis. Interface thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/calls/flow/call_flow.h"

namespace tamsor {

class CJitterBuffer;
class CRtpStreamStats;

// The packets of one leg. It outlives its flow, and passes over frames that have left the store.
struct CallStream {
    struct Packet {
        FrameNumber frameNumber = kNoFrame;
        FrameTime time;
        bool isRtp = true;
        std::optional<CPayloadType> negotiated{};
        // What the builder read of an RTP packet's header.
        std::optional<RtpHeaderFields> header{};
    };

    struct FirstVoice {
        FrameTime time;
        std::uint32_t ssrc = 0;
        std::optional<CPayloadType> descriptor;  // None when the payload type is unknown or not voice.
    };

    // Called before each packet with its index.
    using Progress = std::function<void(std::size_t)>;

    std::uint16_t legId = 0;
    // The frame store's generation under which the flow read the packets (CCallFlow::GetStoreGeneration).
    std::uint64_t storeGeneration = 0;
    // The leg's RTP packets in flow order, and between them every RTCP packet of the call, since a round
    // trip takes the reports of both directions.
    std::vector<Packet> packets{};

    // There is always one of each.
    const Packet& GetFirstRtpPacket() const;
    const Packet& GetLastRtpPacket() const;

    // In a stream of only events and comfort noise the last RTP packet stands in.
    std::optional<FirstVoice> FindFirstVoice() const;

    // Feeds the statistics, and the emulator when there is one, and finishes the statistics.
    void Replay(CRtpStreamStats& stats, CJitterBuffer* emulator = nullptr,
                const Progress& progress = {}) const;

    // Writes a CSV line for each RTP packet, as the statistics saw it. False when the file could not
    // be written whole, for the caller to report.
    bool WritePacketLog(const std::filesystem::path& path) const;
};

// The legs that hold RTP, in order of first appearance.
std::vector<CallStream> CollectStreams(const CCallFlow& flow);

}  // namespace tamsor
