#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tamsor::decode {

// Reads bits, most significant first, from captured bytes. A read past the end yields zero and marks the
// cursor as overrun, so a parser may check once after a run of reads.
class BitCursor {
public:
    explicit BitCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes), end_(bytes.size() * 8) {}

    // Positions count bits from the start of the bytes, in a cursor made by Take as well.
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return end_ - position_; }
    bool Overrun() const { return overrun_; }

    bool Bit() { return Bits(1) != 0; }

    // Up to 64 bits as a number.
    std::uint64_t Bits(unsigned count) {
        std::size_t next = position_;
        if (!Skip(count)) {
            return 0;
        }
        std::uint64_t value = 0;
        while (count > 0) {
            const unsigned leftInOctet = 8 - next % 8;
            const unsigned taken = count < leftInOctet ? count : leftInOctet;
            value = value << taken | (bytes_[next / 8] >> (leftInOctet - taken) & ((1u << taken) - 1));
            next += taken;
            count -= taken;
        }
        return value;
    }

    bool Skip(std::size_t count) {
        if (count > Remaining()) {
            position_ = end_;
            overrun_ = true;
            return false;
        }
        position_ += count;
        return true;
    }

    // Moves on to the next octet boundary.
    void Align() { Skip((8 - position_ % 8) % 8); }

    // Passes over the next bits and returns a cursor that is confined to them.
    BitCursor Take(std::size_t count) {
        BitCursor part = *this;
        Skip(count);
        part.end_ = position_;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::size_t end_;
    bool overrun_ = false;
};

}  // namespace tamsor::decode
