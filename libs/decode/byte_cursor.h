#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tamsor {

using Bytes = std::span<const std::uint8_t>;

inline std::string_view AsText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Some bytes of a frame, counted from the frame's first byte.
struct ByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;

    std::size_t End() const { return offset + length; }
};

// The bounds-checked reader through which all captured bytes are parsed. A read past the end gives
// zero or nothing, consumes nothing and fails the cursor for good, so a parser may read a whole
// header and ask Ok() once. Numbers are big-endian unless their name ends in Le.
class ByteCursor {
public:
    ByteCursor() = default;
    // `origin` is the offset of the first byte within its frame.
    explicit ByteCursor(Bytes bytes, std::size_t origin = 0) : rest_(bytes), offset_(origin) {}

    bool Ok() const { return !failed_; }
    bool AtEnd() const { return rest_.empty(); }
    bool Has(std::size_t count) const { return !failed_ && count <= rest_.size(); }
    std::size_t Remaining() const { return rest_.size(); }
    std::size_t Offset() const { return offset_; }
    void Fail() { failed_ = true; }

    Bytes Rest() const { return rest_; }
    std::string_view RestText() const { return AsText(rest_); }
    ByteRange RestRange() const { return {offset_, rest_.size()}; }
    // The next `count` bytes, or as many as there are.
    ByteRange Next(std::size_t count) const { return {offset_, std::min(count, rest_.size())}; }
    // The `count` bytes read last.
    ByteRange Last(std::size_t count) const {
        const std::size_t length = std::min(count, offset_);
        return {offset_ - length, length};
    }
    // What has been read since Offset() answered `start`.
    ByteRange Since(std::size_t start) const { return Last(offset_ - start); }

    // The byte `index` places ahead; zero beyond the end, which is no failure.
    std::uint8_t Peek(std::size_t index = 0) const { return index < rest_.size() ? rest_[index] : 0; }

    Bytes TakeBytes(std::size_t count) {
        if (!Has(count)) {
            failed_ = true;
            return {};
        }
        const Bytes taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        offset_ += count;
        return taken;
    }
    std::string_view TakeText(std::size_t count) { return AsText(TakeBytes(count)); }
    void Skip(std::size_t count) { TakeBytes(count); }

    // A cursor over the next `count` bytes. When they are not all there, both cursors fail.
    ByteCursor Take(std::size_t count) {
        const std::size_t origin = offset_;
        ByteCursor part(TakeBytes(count), origin);
        part.failed_ = failed_;
        return part;
    }
    // A cursor over the next `count` bytes, or as many as there are.
    ByteCursor TakeUpTo(std::size_t count) { return Take(std::min(count, rest_.size())); }

    // A number of one to four bytes.
    std::uint32_t Number(std::size_t size) {
        std::uint32_t value = 0;
        for (const std::uint8_t byte : TakeBytes(size)) {
            value = value << 8 | byte;
        }
        return value;
    }
    std::uint32_t NumberLe(std::size_t size) {
        const Bytes bytes = TakeBytes(size);
        std::uint32_t value = 0;
        for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
            value = value << 8 | *byte;
        }
        return value;
    }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
    std::uint32_t U24() { return Number(3); }
    std::uint32_t U32() { return Number(4); }
    std::uint16_t U16Le() { return static_cast<std::uint16_t>(NumberLe(2)); }
    std::uint32_t U32Le() { return NumberLe(4); }

private:
    Bytes rest_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

}  // namespace tamsor
