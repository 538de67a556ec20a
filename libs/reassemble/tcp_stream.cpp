/*
 * Puts TCP segments in order by turning each 32-bit sequence number into a position near the next
 * expected one. A segment that reaches past the expected position without leaving a gap is
 * appended to the buffer; one that starts beyond it is held. Each advance then pulls in the held
 * segments that the stream has reached. A gap closes when its bytes arrive or when SkipGap gives
 * them up.
 */
#include "libs/reassemble/tcp_stream.h"

#include <algorithm>
#include <cstdlib>

namespace tamsor::reassemble {
namespace {

// A segment further than this from the expected one belongs to a new connection on the same ports.
constexpr std::int64_t kMaxDistance = 1 << 20;
constexpr std::size_t kMaxEarlyBytes = 256 << 10;
constexpr std::size_t kMaxEarlySegments = 256;
constexpr std::uint32_t kMaxGapSeconds = 3;

}  // namespace

void TcpStream::Synchronise(std::uint32_t sequence) {
    // A SYN takes up one sequence number itself, so the data begins one after it.
    const std::uint32_t first = sequence + 1;
    if (!synchronised_ || static_cast<std::uint32_t>(*start_) != first) {
        Restart(first);
        synchronised_ = true;
    }
}

Arrival TcpStream::Add(std::uint32_t sequence, std::span<const std::uint8_t> bytes, std::uint32_t now) {
    if (!start_ || std::abs(PositionOf(sequence) - next_) > kMaxDistance) {
        Restart(sequence);
    }
    const Position position = PositionOf(sequence);
    const Position end = position + std::ssize(bytes);
    if (position > next_) {
        return Hold(position, bytes, now);
    }
    // Without a SYN the start is only where the first segment seen began, so it may move back.
    if (end <= *start_ && !synchronised_) {
        start_ = position;
        return Arrival::BeforeStart;
    }
    if (end <= next_) {
        return Arrival::Repeated;
    }
    const bool atFront = position == next_ && GetData().empty();
    Append(position, bytes);
    AppendEarlySegments();
    return atFront ? Arrival::AtFront : Arrival::Appended;
}

void TcpStream::SkipUncaptured(std::size_t count) {
    // Data still in the buffer is dropped, since what comes after the skip does not adjoin it.
    Trim(GetData().size());
    next_ += static_cast<Position>(count);
    followsUncaptured_ = followsUncaptured_ || count != 0;
    AppendEarlySegments();
}

void TcpStream::Trim(std::size_t count) {
    trimmed_ += std::min(count, GetData().size());
    if (trimmed_ == buffer_.size()) {
        // An idle or closed connection holds no memory.
        buffer_ = std::vector<std::uint8_t>();
        trimmed_ = 0;
    }
}

bool TcpStream::FollowsHeldBytes(std::uint32_t sequence) const {
    const Position position = PositionOf(sequence);
    // Held segments can overlap, so looking at the nearest is not enough: with 100-400 and 200-250
    // held, only the first reaches 300.
    return std::any_of(early_.begin(), early_.lower_bound(position), [position](const auto& held) {
        return held.first + std::ssize(held.second) >= position;
    });
}

bool TcpStream::IsGapAcknowledged(std::uint32_t acknowledgement) const {
    // The receiver then has the missing bytes, so they are not expected to be sent again.
    return HasGap() && PositionOf(acknowledgement) >= early_.begin()->first;
}

bool TcpStream::IsGapOverdue(std::uint32_t now) const {
    return HasGap() && (earlyBytes_ > kMaxEarlyBytes || early_.size() > kMaxEarlySegments ||
                        (now > gapSince_ && now - gapSince_ > kMaxGapSeconds));
}

void TcpStream::SkipGap() {
    if (HasGap()) {
        // Held segments reached by next_ have been taken out already, so the difference is above
        // zero.
        SkipUncaptured(static_cast<std::size_t>(early_.begin()->first - next_));
    }
}

TcpStream::Position TcpStream::PositionOf(std::uint32_t sequence) const {
    // The signed difference carries positions over the wrap: with next_ at 0xFFFFFFF0, sequence
    // 0x10 lies 32 further, at 0x100000010.
    return next_ + static_cast<std::int32_t>(sequence - static_cast<std::uint32_t>(next_));
}

void TcpStream::Restart(std::uint32_t sequence) {
    *this = TcpStream();
    start_ = sequence;
    next_ = sequence;
}

void TcpStream::Append(Position position, std::span<const std::uint8_t> bytes) {
    const Position end = position + std::ssize(bytes);
    if (end > next_) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(trimmed_));
        trimmed_ = 0;
        buffer_.insert(buffer_.end(), bytes.begin() + (next_ - position), bytes.end());
        next_ = end;
        followsUncaptured_ = false;
    }
}

Arrival TcpStream::Hold(Position position, std::span<const std::uint8_t> bytes, std::uint32_t now) {
    // Later segments do not restart the wait.
    if (!HasGap()) {
        gapSince_ = now;
    }
    std::vector<std::uint8_t>& held = early_[position];
    if (held.size() >= bytes.size()) {
        return Arrival::Repeated;
    }
    earlyBytes_ += bytes.size() - held.size();
    held.assign(bytes.begin(), bytes.end());
    return Arrival::Early;
}

void TcpStream::AppendEarlySegments() {
    while (HasGap() && early_.begin()->first <= next_) {
        const auto segment = early_.extract(early_.begin());
        earlyBytes_ -= segment.mapped().size();
        Append(segment.key(), segment.mapped());
    }
}

}  // namespace tamsor::reassemble
