/*
 * Checks how IP addresses become text and how text becomes addresses, with one table for each
 * direction. The first table builds its IPv6 addresses from numbers through Groups, so a fault in
 * Parse cannot hide one in ToText or ToExpandedText. The second table parses and then writes the
 * result back with ToText, so its expected texts are in the written form, not in the form that was
 * read.
 */
#include "libs/decode/ip_address.h"

#include <gmock/gmock.h>

namespace tamsor {
namespace {

IpAddress Groups(std::initializer_list<std::uint16_t> groups) {
    IpAddress::Octets octets{};
    std::size_t index = 0;
    for (const std::uint16_t group : groups) {
        // High octet first, as in the text: group 0x2001 fills octets 0x20 and 0x01. Eight groups
        // fill the sixteen octets exactly, which is as many as the list may hold.
        octets[index++] = static_cast<std::uint8_t>(group >> 8);
        octets[index++] = static_cast<std::uint8_t>(group);
    }
    return {octets, true};
}

TEST(IpAddress, Ipv6TextsCompressTheFirstLongestRunOfZeroGroups) {
    struct TextCase {
        IpAddress address;
        std::string_view text;
        std::string_view expanded;
    };
    // The longest run wins even when it comes later (1:0:0:2:0:0:0:3 shortens the last three
    // zeros), the first wins a tie, and a lone zero group is written out.
    const TextCase cases[] = {
        {Groups({0x2001, 0xdb8, 0, 0, 0, 0, 0, 1}), "2001:DB8::1", "2001:DB8:0:0:0:0:0:1"},
        {Groups({0, 0, 0, 0, 0, 0, 0, 1}), "::1", "0:0:0:0:0:0:0:1"},
        {Groups({0xfe80, 0, 0, 0, 0, 0, 0, 0}), "FE80::", "FE80:0:0:0:0:0:0:0"},
        {Groups({0, 0, 0, 0, 0, 0, 0, 0}), "::", "0:0:0:0:0:0:0:0"},
        {Groups({1, 0, 0, 2, 0, 0, 0, 3}), "1:0:0:2::3", "1:0:0:2:0:0:0:3"},
        {Groups({1, 0, 0, 2, 0, 0, 3, 4}), "1::2:0:0:3:4", "1:0:0:2:0:0:3:4"},
        {Groups({1, 0, 2, 0, 3, 0, 4, 0}), "1:0:2:0:3:0:4:0", "1:0:2:0:3:0:4:0"},
        {Groups({0xabcd, 0xef01, 0x2345, 0x6789, 0xabcd, 0xef01, 0x2345, 0x6789}),
         "ABCD:EF01:2345:6789:ABCD:EF01:2345:6789", "ABCD:EF01:2345:6789:ABCD:EF01:2345:6789"},
        {IpAddress::FromIpv4(0x0A000001), "10.0.0.1", "10.0.0.1"},
        {IpAddress(), "0.0.0.0", "0.0.0.0"},
    };
    for (const TextCase& row : cases) {
        EXPECT_EQ(row.address.ToText(), row.text);
        EXPECT_EQ(row.address.ToExpandedText(), row.expanded);
    }
}

TEST(IpAddress, TextsAreReadStrictly) {
    struct ParseCase {
        std::string_view text;
        std::optional<std::string_view> shown;
    };
    // The value of a number limits it, not its digit count: 0000000001 passes as 1, while 0256 is
    // refused.
    const ParseCase cases[] = {
        {"010.000.000.001", "10.0.0.1"},
        {"255.255.255.255", "255.255.255.255"},
        {"256.1.1.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2.3.0256", std::nullopt},
        {"0000000001.2.3.4", "1.2.3.4"},
        {"", std::nullopt},
        {"::1", "::1"},
        {"fe80::1", "FE80::1"},
        {"::ffff:10.0.0.1", "::FFFF:A00:1"},
        {"2001:DB8:0:0:0:0:0:1", "2001:DB8::1"},
        {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
        {":1", std::nullopt},
        {"1::2::3", std::nullopt},
        {"12345::", std::nullopt},
        {"1:2:3:4:5:6:7:8:9", std::nullopt},
        {"1:2:3:4:5:6:7", std::nullopt},
        {"::ffff:10.0.0", std::nullopt},
        {"g::1", std::nullopt},
    };
    for (const ParseCase& row : cases) {
        SCOPED_TRACE(row.text);
        const std::optional<IpAddress> address = IpAddress::Parse(row.text);
        // Ends the test on a mismatch, so an unexpected address never reaches the empty shown
        // below.
        ASSERT_EQ(address.has_value(), row.shown.has_value());
        if (address) {
            EXPECT_EQ(address->ToText(), *row.shown);
        }
    }
}

}  // namespace
}  // namespace tamsor
