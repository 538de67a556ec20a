#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "libs/decode/byte_cursor.h"
#include "libs/decode/ip_address.h"

// The pieces that a decode line is made of. Each costs nothing to build and becomes text only when
// a line is really written.
namespace tamsor::decode {

struct ValueName {
    std::uint32_t value;
    std::string_view name;
};
using ValueNames = std::span<const ValueName>;

std::string_view NameOf(ValueNames names, std::uint32_t value, std::string_view fallback = "Unknown");

// "UDP (17)"
struct Named {
    ValueNames names;
    std::uint32_t value;
};

// "0x0800"
struct Hex {
    std::uint32_t value;
    int digits;
};

// "01 AB 7F"; what exceeds `limit` bytes is replaced by "...".
struct HexBytes {
    Bytes bytes;
    std::string_view separator = " ";
    std::size_t limit = 32;
};

// "Set" or "Not set"
struct Flag {
    bool isSet;
};

// Upper-case digits without a prefix, at least `digits` of them.
void AppendHexDigits(std::string& text, std::uint32_t value, int digits);

// Appends the text with "." in place of every byte outside printable ASCII.
void Append(std::string& text, std::string_view part);
void Append(std::string& text, const Named& part);
void Append(std::string& text, const Hex& part);
void Append(std::string& text, const HexBytes& part);
void Append(std::string& text, const Flag& part);
void Append(std::string& text, const IpAddress& part);

// Every integer, bytes included, is written in decimal.
template <std::integral Number>
void Append(std::string& text, Number part) {
    text += std::to_string(part);
}

template <typename... Parts>
std::string Concatenate(const Parts&... parts) {
    std::string text;
    (Append(text, parts), ...);
    return text;
}

}  // namespace tamsor::decode
