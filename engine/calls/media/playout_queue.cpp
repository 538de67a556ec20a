/*
 * Keeps packets in one vector and refers to them by position, so playing moves played_ on and
 * takes nothing out. Append and Replace can put a packet on a time heap, which PlayOut drains up
 * to its limit. FindPending searches a second index, ordered by number and then position.
 */
#include "engine/calls/media/playout_queue.h"

#include <algorithm>

#include "engine/calls/media/rtp_packet_item.h"

namespace tamsor {

void PlayoutQueue::Append(const CJitterBufferPacket& packet) {
    const std::size_t position = packets_.size();
    packets_.push_back(packet);
    pendingBySequence_.emplace(packet.sequence, position);
    // A placeholder falls due with the packet that follows it.
    if (packet.TestFlags()) {
        Schedule(position);
    }
}

CJitterBufferPacket* PlayoutQueue::FindPending(std::uint16_t sequence) {
    const auto found = pendingBySequence_.lower_bound({sequence, 0});
    return found != pendingBySequence_.end() && found->first == sequence ? &packets_[found->second] : nullptr;
}

// The index entry from Append stays, so the packet must carry the placeholder's number for PlayOut
// to find that entry again.
void PlayoutQueue::Replace(CJitterBufferPacket& placeholder, const CJitterBufferPacket& packet) {
    placeholder = packet;
    Schedule(static_cast<std::size_t>(&placeholder - packets_.data()));
}

void PlayoutQueue::PlayOut(std::uint32_t limit) {
    const std::int64_t due = Unwrap(limit);
    // An entry whose packet was played along with a later position stays in the heap; starting at
    // played_ keeps it from moving the end back.
    std::size_t end = played_;
    while (!pendingByTimestamp_.empty() && pendingByTimestamp_.top().first <= due) {
        end = std::max(end, pendingByTimestamp_.top().second + 1);
        pendingByTimestamp_.pop();
    }
    for (; played_ < end; ++played_) {
        pendingBySequence_.erase({packets_[played_].sequence, played_});
    }
}

void PlayoutQueue::Flush() {
    played_ = packets_.size();
    pendingBySequence_.clear();
    pendingByTimestamp_ = {};
}

void PlayoutQueue::Assign(std::vector<CJitterBufferPacket> played) {
    packets_ = std::move(played);
    Flush();
}

void PlayoutQueue::Schedule(std::size_t position) {
    lastTimestamp_ = Unwrap(packets_[position].timestamp);
    pendingByTimestamp_.emplace(lastTimestamp_, position);
}

// After 0xFFFFFFF0, timestamp 0x10 is 32 ahead and becomes 0x100000010, so it sorts later despite
// the wrap.
std::int64_t PlayoutQueue::Unwrap(std::uint32_t timestamp) const {
    return lastTimestamp_ + WrappingDifference(timestamp, static_cast<std::uint32_t>(lastTimestamp_));
}

}  // namespace tamsor
