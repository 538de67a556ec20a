#include "app/tdm/tdm_board_config.h"

#include <QRegularExpression>
#include <algorithm>

namespace tamsor {
namespace {

// A text from the settings cannot make the list grow without end.
constexpr std::size_t kMaxChannels = 65536;
constexpr qsizetype kRangeDigits = 3;

// The leading decimal digits, after blanks and a sign, as C's atoi reads them; 0 when there are none.
std::uint32_t LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < trimmed.size() && (trimmed[at] == '+' || trimmed[at] == '-')) {
        negative = trimmed[at] == '-';
        ++at;
    }
    std::uint64_t value = 0;
    for (; at < trimmed.size() && trimmed[at].isDigit() && value < 0xFFFFFFFFu; ++at) {
        value = value * 10 + static_cast<std::uint64_t>(trimmed[at].digitValue());
    }
    const auto number = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
    return negative ? static_cast<std::uint32_t>(0u - number) : number;
}

}  // namespace

std::vector<std::uint32_t> ParseChannelList(const QString& text) {
    static const QRegularExpression separators("[ ,]+");
    std::vector<std::uint32_t> channels;
    for (const QString& token : text.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype dash = token.indexOf('-');
        if (dash < 0) {
            if (channels.size() < kMaxChannels) {
                channels.push_back(LeadingNumber(token));
            }
            continue;
        }
        const std::uint32_t first = LeadingNumber(
            token.mid(std::max<qsizetype>(0, dash - kRangeDigits), std::min(dash, kRangeDigits)));
        const std::uint32_t last = LeadingNumber(token.mid(dash + 1, kRangeDigits));
        for (std::uint64_t channel = first; channel <= last && channels.size() < kMaxChannels; ++channel) {
            channels.push_back(static_cast<std::uint32_t>(channel));
        }
    }
    return channels;
}

QString FormatChannelList(std::vector<std::uint32_t> channels) {
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    QStringList parts;
    for (std::size_t at = 0; at < channels.size();) {
        std::size_t end = at;
        while (end + 1 < channels.size() && channels[end + 1] == channels[end] + 1) {
            ++end;
        }
        parts.append(end == at ? QString::number(channels[at])
                               : QString("%1-%2").arg(channels[at]).arg(channels[end]));
        at = end + 1;
    }
    return parts.join(',');
}

}  // namespace tamsor
