#include "engine/layers/h323/h323_detail_reader.h"

#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

constexpr std::size_t kMaxCallIdLength = 63;
constexpr std::string_view kCallIdHeading = "callIdentifier";
constexpr std::string_view kMediaChannelHeading = "mediaChannel unicastAddress : iPAddress :";
constexpr std::string_view kPortLabel = "tsapIdentifier = ";
// The address starts three characters past the bar that ends a line's range.
constexpr std::size_t kTextIndent = 3;
// Flag bytes for the decode tree may follow the text of a line.
constexpr unsigned char kFirstFlagByte = 0xF0;

// The position after `count` more line ends, or npos.
std::size_t PassLineEnds(std::string_view text, std::size_t from, int count) {
    for (; count > 0 && from != std::string_view::npos; --count) {
        from = text.find('\n', from);
        if (from != std::string_view::npos) {
            ++from;
        }
    }
    return from;
}

std::string_view RestOfLine(std::string_view text, std::size_t from) {
    std::string_view line = text.substr(from, text.find('\n', from) - from);
    while (!line.empty() &&
           (static_cast<unsigned char>(line.back()) >= kFirstFlagByte || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

std::string ReadDetailCallId(std::string_view detailText) {
    const std::size_t heading = detailText.find(kCallIdHeading);
    const std::size_t value = PassLineEnds(detailText, heading, 2);
    const std::size_t open = value == std::string_view::npos ? value : detailText.find('\'', value);
    if (open == std::string_view::npos) {
        return {};
    }
    const std::size_t close = detailText.find("'H", open + 1);
    std::string callId;
    for (const char digit : detailText.substr(open + 1, close - open - 1)) {
        if (digit != ' ' && callId.size() < kMaxCallIdLength) {
            callId += digit;
        }
    }
    return callId;
}

void ReadDetailMediaChannels(std::string_view detailText, MediaList& media) {
    std::size_t from = 0;
    while ((from = detailText.find(kMediaChannelHeading, from)) != std::string_view::npos) {
        from += kMediaChannelHeading.size();
        const std::size_t addressLine = PassLineEnds(detailText, from, 2);
        const std::size_t bar =
            addressLine == std::string_view::npos ? addressLine : detailText.find('|', addressLine);
        if (bar == std::string_view::npos) {
            return;
        }
        const std::string_view address =
            RestOfLine(detailText, std::min(bar + kTextIndent, detailText.size()));
        const std::size_t port = detailText.find(kPortLabel, bar);
        if (port == std::string_view::npos) {
            return;
        }
        const std::size_t portText = port + kPortLabel.size();
        const std::optional<IpAddress> ip = IpAddress::ParseIpv4(address);
        AddMediaEndpoint(
            media, {ip.value_or(IpAddress()),
                    static_cast<std::uint16_t>(decode::LeadingDecimal(RestOfLine(detailText, portText)))});
        from = PassLineEnds(detailText, portText, 1);
        if (from == std::string_view::npos) {
            return;
        }
    }
}

}  // namespace tamsor
