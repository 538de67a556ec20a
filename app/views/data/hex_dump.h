// Bytes as rows of hexadecimal text, for the clipboard and for reports. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamsor {

// Bytes from `begin` to `end`, both included.
struct ByteInterval {
    bool Contains(int byte) const { return byte >= begin && byte <= end; }
    bool operator==(const ByteInterval&) const = default;

    int begin = 0;
    int end = 0;
};

struct HexFormat {
    int bytesPerRow = 16;
    int addressDigits = 8;
    bool showAddress = false;
    bool showCharacters = false;
};

// How the bytes of a frame are shown.
inline constexpr HexFormat kFrameHexFormat{.addressDigits = 4, .showAddress = true, .showCharacters = true};

std::string FormatHexAddress(int address, int digits);
// Two digits a byte, with a blank between bytes.
std::string FormatHexPairs(std::span<const std::uint8_t> bytes);
// One character a byte, '.' for what cannot be printed.
std::string FormatHexCharacters(std::span<const std::uint8_t> bytes);

// The bytes of the range keep the rows and columns that they have in the whole data.
std::string FormatHexDump(std::span<const std::uint8_t> data, ByteInterval range, const HexFormat& format,
                          std::string_view lineEnd);

}  // namespace tamsor
