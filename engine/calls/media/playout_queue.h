#pragma once

#include <functional>
#include <queue>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "engine/calls/media/playout_packet.h"

namespace tamsor {

// The packets of an emulation in play-out order: first the played ones, then those still pending in
// the buffer. The pending ones are indexed, because one gap can leave thousands of placeholders there.
// One thread at a time.
class PlayoutQueue {
public:
    void Append(const CJitterBufferPacket& packet);

    // The oldest pending packet of that number, or null. Valid until the queue changes.
    CJitterBufferPacket* FindPending(std::uint16_t sequence);

    // `placeholder` is what FindPending answered for the packet's number.
    void Replace(CJitterBufferPacket& placeholder, const CJitterBufferPacket& packet);

    // Plays everything up to the last pending packet whose timestamp is not after the limit.
    void PlayOut(std::uint32_t limit);
    void Flush();

    std::span<const CJitterBufferPacket> GetPlayed() const { return std::span(packets_).first(played_); }

    // Starts over with the given packets, all played.
    void Assign(std::vector<CJitterBufferPacket> played);

private:
    using Due = std::pair<std::int64_t, std::size_t>;  // Unwrapped timestamp and position.

    void Schedule(std::size_t position);
    std::int64_t Unwrap(std::uint32_t timestamp) const;

    std::vector<CJitterBufferPacket> packets_;
    std::size_t played_ = 0;
    std::set<std::pair<std::uint16_t, std::size_t>> pendingBySequence_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> pendingByTimestamp_;
    std::int64_t lastTimestamp_ = 0;
};

}  // namespace tamsor
