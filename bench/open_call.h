// What the call window does when a call opens, for the benchmarks that time it: the flow, then the
// statistics of each stream.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/calls/flow/call_flow.h"
#include "engine/calls/flow/call_leg_counter.h"
#include "engine/calls/flow/call_stream.h"
#include "engine/calls/media/rtp_stream_stats.h"
#include "engine/calls/media_settings.h"

namespace tamsor::bench {

// Returns the number of packets measured.
inline std::size_t OpenCall(FrameNumber start, std::uint16_t itemIndex = kLayerItemIndex) {
    CallLegCounter::RestartIfHigh();
    CCallFlow flow;
    flow.Build(start, kDefaultCallSearchWindow, itemIndex);
    flow.SortEntries();
    std::size_t packets = 0;
    for (const CallStream& stream : CollectStreams(flow)) {
        const std::optional<CallStream::FirstVoice> voice = stream.FindFirstVoice();
        CRtpStreamStats stats;
        stats.RegisterSsrc(CJitterBufferModel{}, voice ? voice->ssrc : 0);
        stream.Replay(stats);
        packets += stats.GetReceived();
    }
    return packets;
}

}  // namespace tamsor::bench
