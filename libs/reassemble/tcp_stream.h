// One direction of a TCP connection: puts segments in order, drops what was seen before, and keeps the
// bytes until their reader trims them. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace tamsor::reassemble {

enum class Arrival {
    // The segment's first byte is the first byte of GetData().
    AtFront,
    // Its new bytes stand behind others in GetData(), or only part of it was new.
    Appended,
    // It waits behind a gap.
    Early,
    Repeated,
    // It precedes the point at which the stream was picked up; it is new, but is not kept.
    BeforeStart,
};

class TcpStream {
public:
    // The stream starts behind this SYN. Without one it is picked up at the first segment.
    void Synchronise(std::uint32_t sequence);
    Arrival Add(std::uint32_t sequence, std::span<const std::uint8_t> bytes, std::uint32_t now);
    // The next `count` bytes were sent but not captured, so the buffered ones lead nowhere.
    void SkipUncaptured(std::size_t count);

    // The bytes that are in order and not yet trimmed.
    std::span<const std::uint8_t> GetData() const { return std::span(buffer_).subspan(trimmed_); }
    void Trim(std::size_t count);

    bool HasGap() const { return !early_.empty(); }
    // Whether bytes were skipped as not captured since the last that were kept.
    bool FollowsUncaptured() const { return followsUncaptured_; }
    // Whether bytes that wait behind the gap reach up to this early segment, so that the bytes just
    // before it were captured.
    bool FollowsHeldBytes(std::uint32_t sequence) const;
    // Whether waiting is pointless: the peer has acknowledged the missing bytes, so the capture lost
    // them and they will not be sent again.
    bool IsGapAcknowledged(std::uint32_t acknowledgement) const;
    // Whether the gap has been open too long, or too much waits behind it.
    bool IsGapOverdue(std::uint32_t now) const;
    // Drops the bytes before the gap and goes on behind it.
    void SkipGap();

    std::size_t BufferedBytes() const { return buffer_.capacity() + earlyBytes_; }

private:
    // Sequence numbers wrap; positions are the same numbers unwrapped.
    using Position = std::int64_t;

    Position PositionOf(std::uint32_t sequence) const;
    void Restart(std::uint32_t sequence);
    void Append(Position position, std::span<const std::uint8_t> bytes);
    Arrival Hold(Position position, std::span<const std::uint8_t> bytes, std::uint32_t now);
    void AppendEarlySegments();

    std::optional<Position> start_;
    Position next_ = 0;
    bool synchronised_ = false;
    std::vector<std::uint8_t> buffer_;
    std::size_t trimmed_ = 0;
    std::map<Position, std::vector<std::uint8_t>> early_;
    std::size_t earlyBytes_ = 0;
    std::uint32_t gapSince_ = 0;
    bool followsUncaptured_ = false;
};

}  // namespace tamsor::reassemble
