// One TDM board's capture settings, and the text form of its lists of time slots. No widgets.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace tamsor {

// What runs on a board's spans.
enum class TdmProtocol : std::uint32_t {
    Isdn = 0,
    Ss7Ansi = 1,
    Ss7Itu = 2,
    Ss7Japan = 3,
    Ss7China = 4,
    Qsig = 5
};

struct TdmBoardConfig {
    std::int32_t maxChannels = 32;
    std::int32_t board = 0;
    std::uint32_t protocol = 0;
    std::uint32_t boardType = 1;  // 1 T1, 2 E1
    std::vector<std::uint32_t> spanAChannels;
    std::vector<std::uint32_t> spanBChannels;
    std::int32_t lineType = 0;
    std::int32_t frameType = 0;
    std::uint32_t ss7LineSpeed = 0;  // 0 "64 Kbps", 1 "56 Kbps"

    bool operator==(const TdmBoardConfig&) const = default;
};

// "1-3,5 7" gives 1, 2, 3, 5 and 7, in the order written, duplicates kept; "5-3" gives nothing. At
// most three characters on each side of a dash count.
std::vector<std::uint32_t> ParseChannelList(const QString& text);
// Ascending, runs joined by a dash: 5, 1, 2 and 3 give "1-3,5".
QString FormatChannelList(std::vector<std::uint32_t> channels);

}  // namespace tamsor
