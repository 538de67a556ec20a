// The bytes of a frame read as text from its packet offset on, with the exact correspondence between
// bytes and characters. A plain value that needs no widget; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamsor {

class CFrameText {
public:
    CFrameText() = default;
    CFrameText(std::span<const std::uint8_t> data, std::uint32_t packetOffset);

    // One Latin-1 character a byte. NUL reads as a blank; CR LF, CR and LF each read as one line feed.
    const std::string& GetText() const { return text_; }

    // Characters from start up to, but without, end.
    struct Span {
        int start = 0;
        int end = 0;
    };
    // The characters of these bytes, as far as the text shows them. No length stands for one byte.
    Span GetSpan(std::uint32_t offset, std::uint32_t length) const;
    // The first byte of the character; the end of the data for a position after the text.
    std::uint32_t GetByteOffset(int position) const;

private:
    std::string text_;
    std::vector<std::uint32_t> byteOffsets_;
    std::uint32_t dataLength_ = 0;
};

}  // namespace tamsor
