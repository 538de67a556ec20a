/*
 * Turns IP addresses from bytes or text into IpAddress and back into text. Parse chooses the
 * family by the presence of a colon; ParseIpv6 splits the text at "::", lets ParseGroups turn each
 * side into octets and joins the two around zeros. ToText and ToExpandedText go the other way
 * through GroupsOf and JoinGroups. Both families share one array of sixteen octets, in which IPv4
 * fills the first four.
 */
#include "libs/decode/ip_address.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "libs/decode/text_format.h"

namespace tamsor {
namespace {

constexpr std::size_t kIpv4Size = 4;
constexpr std::size_t kIpv6Size = 16;
constexpr std::size_t kGroupCount = 8;
constexpr std::size_t kMaxGroupDigits = 4;
constexpr auto kNotFound = std::string_view::npos;

using Groups = std::array<std::uint16_t, kGroupCount>;

// The whole text must be the number. std::from_chars takes no leading space, plus sign or "0x" and
// fails on an empty text or an overflow; the pointer check refuses anything behind the digits.
std::optional<unsigned> ParseNumber(std::string_view text, int base) {
    unsigned value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The octets of the colon-separated groups on one side of a "::".
std::optional<std::vector<std::uint8_t>> ParseGroups(std::string_view text, bool mayEndInIpv4) {
    std::vector<std::uint8_t> octets;
    // An empty side gives no octets and no failure, as "::1" needs for its head. The loop runs on
    // `more` and not on the remaining text, so that "1:" still reads the empty group behind its
    // colon and fails.
    for (bool more = !text.empty(); more;) {
        const std::size_t colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        more = colon != kNotFound;
        text.remove_prefix(more ? colon + 1 : text.size());

        // The length is checked as well as the value: "00001" is only 1 but has five digits. Four
        // digits cannot exceed 0xFFFF, so two octets hold the value.
        if (const auto value = ParseNumber(group, 16); value && group.size() <= kMaxGroupDigits) {
            octets.push_back(static_cast<std::uint8_t>(*value >> 8));
            octets.push_back(static_cast<std::uint8_t>(*value));
        } else if (const auto tail = IpAddress::ParseIpv4(group); tail && mayEndInIpv4 && !more) {
            std::copy_n(tail->GetOctets().begin(), kIpv4Size, std::back_inserter(octets));
        } else {
            return std::nullopt;
        }
    }
    return octets;
}

Groups GroupsOf(const IpAddress& address) {
    Groups groups;
    ByteCursor cursor(address.GetOctets());
    for (std::uint16_t& group : groups) {
        group = cursor.U16();
    }
    return groups;
}

// No groups give an empty text, on which ToText relies for a "::" at either end.
std::string JoinGroups(std::span<const std::uint16_t> groups) {
    std::string text;
    for (const std::uint16_t group : groups) {
        if (!text.empty()) {
            text += ':';
        }
        decode::AppendHexDigits(text, group, 1);
    }
    return text;
}

}  // namespace

IpAddress IpAddress::FromBytes(Bytes bytes) {
    Octets octets{};
    if (bytes.size() == kIpv4Size || bytes.size() == kIpv6Size) {
        std::copy(bytes.begin(), bytes.end(), octets.begin());
    }
    return {octets, bytes.size() == kIpv6Size};
}

std::optional<IpAddress> IpAddress::ParseIpv4(std::string_view text) {
    // Every media description of every message is read here, one character at a time.
    constexpr unsigned kMaxOctet = 0xFF;
    Octets octets{};
    std::size_t index = 0;
    unsigned value = 0;
    bool hasDigit = false;
    for (const char character : text) {
        if (character == '.') {
            // Refuses an empty number, as in "1..2.3", and a fourth dot, which keeps `index`
            // within the first four octets.
            if (!hasDigit || index + 1 == kIpv4Size) {
                return std::nullopt;
            }
            octets[index++] = static_cast<std::uint8_t>(value);
            value = 0;
            hasDigit = false;
        } else if (character >= '0' && character <= '9') {
            value = value * 10 + static_cast<unsigned>(character - '0');
            // Checked at each digit, so `value` is at most 255 before it is multiplied and cannot
            // overflow, however long the text is.
            if (value > kMaxOctet) {
                return std::nullopt;
            }
            hasDigit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!hasDigit || index + 1 != kIpv4Size) {
        return std::nullopt;
    }
    octets[index] = static_cast<std::uint8_t>(value);
    return IpAddress(octets, false);
}

std::optional<IpAddress> IpAddress::ParseIpv6(std::string_view text) {
    const std::size_t gap = text.find("::");
    const bool hasGap = gap != kNotFound;
    // Dotted IPv4 may only end the whole address, so the head may hold it only when no "::"
    // follows.
    const auto head = ParseGroups(text.substr(0, gap), !hasGap);
    const auto tail = ParseGroups(hasGap ? text.substr(gap + 2) : std::string_view(), true);
    if (!head || !tail) {
        return std::nullopt;
    }
    const std::size_t size = head->size() + tail->size();
    // A "::" must stand for at least one group: seven groups beside it make 14 octets and pass,
    // eight make 16 and fail.
    if (hasGap ? size >= kIpv6Size : size != kIpv6Size) {
        return std::nullopt;
    }
    Octets octets{};
    // For "2001:DB8::1" the head fills octets 0 to 3 and the tail octets 14 and 15; those between
    // stay zero.
    std::copy(head->begin(), head->end(), octets.begin());
    std::copy_backward(tail->begin(), tail->end(), octets.end());
    return IpAddress(octets, true);
}

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
    return text.find(':') == kNotFound ? ParseIpv4(text) : ParseIpv6(text);
}

std::string IpAddress::ToText() const {
    if (!isIpv6_) {
        return ToExpandedText();
    }
    // The longest run of zero groups is left out; of equal runs, the first.
    const Groups groups = GroupsOf(*this);
    std::size_t longestEnd = 0;
    std::size_t longest = 0;
    for (std::size_t index = 0, run = 0; index < kGroupCount; ++index) {
        run = groups[index] == 0 ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            longestEnd = index + 1;
        }
    }
    const std::span<const std::uint16_t> all(groups);
    // A single zero group is written as 0. For 1:0:0:2:0:0:0:3 the run ends at 7 and is 3 long,
    // which gives "1:0:0:2::3".
    if (longest < 2) {
        return JoinGroups(all);
    }
    return JoinGroups(all.first(longestEnd - longest)) + "::" + JoinGroups(all.subspan(longestEnd));
}

std::string IpAddress::ToExpandedText() const {
    if (isIpv6_) {
        return JoinGroups(GroupsOf(*this));
    }
    return decode::Concatenate(octets_[0], ".", octets_[1], ".", octets_[2], ".", octets_[3]);
}

}  // namespace tamsor
