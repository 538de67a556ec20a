#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "libs/decode/byte_cursor.h"

namespace tamsor {

// An IPv4 or IPv6 address in binary form; texts are made on demand. The default is 0.0.0.0.
class IpAddress {
public:
    using Octets = std::array<std::uint8_t, 16>;

    constexpr IpAddress() = default;
    constexpr IpAddress(const Octets& octets, bool isIpv6) : octets_(octets), isIpv6_(isIpv6) {}

    // `value` has the first octet in its most significant byte.
    static constexpr IpAddress FromIpv4(std::uint32_t value) {
        const auto octet = [value](int shift) { return static_cast<std::uint8_t>(value >> shift); };
        return {Octets{octet(24), octet(16), octet(8), octet(0)}, false};
    }
    // Sixteen bytes give an IPv6 address and four an IPv4 address; any other number gives 0.0.0.0.
    static IpAddress FromBytes(Bytes bytes);

    // Four decimal numbers up to 255; leading zeros are allowed and do not mean octal.
    static std::optional<IpAddress> ParseIpv4(std::string_view text);
    // The text forms of RFC 4291, section 2.2.
    static std::optional<IpAddress> ParseIpv6(std::string_view text);
    static std::optional<IpAddress> Parse(std::string_view text);

    bool IsIpv6() const { return isIpv6_; }
    bool IsZero() const { return octets_ == Octets{}; }
    // Network order. An IPv4 address fills the first four and leaves the others zero.
    const Octets& GetOctets() const { return octets_; }
    // The first four octets, the first one in the most significant byte.
    std::uint32_t ToIpv4() const { return ByteCursor(octets_).U32(); }

    // "10.0.0.1" or "2001:DB8::1".
    std::string ToText() const;
    // Without "::", as filters compare it: "2001:DB8:0:0:0:0:0:1".
    std::string ToExpandedText() const;

    friend bool operator==(const IpAddress&, const IpAddress&) = default;
    friend auto operator<=>(const IpAddress&, const IpAddress&) = default;

private:
    Octets octets_{};
    bool isIpv6_ = false;
};

}  // namespace tamsor
