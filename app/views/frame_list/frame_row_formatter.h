// The columns of the frame list and the texts of their cells. A plain value that needs no widget, so
// a worker can format rows with a copy, provided that it sets a name lookup of its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/views/frame_list/frame_list_entry.h"
#include "engine/base/frame_time.h"
#include "engine/base/row_sort.h"

namespace tamsor {

enum class FrameColumn {
    Frame,
    Time,
    Summary,
    Size,
    SourceAddress,
    DestinationAddress,
    SourcePort,
    DestinationPort,
    Adapter,
};
inline constexpr int kFrameColumnCount = static_cast<int>(FrameColumn::Adapter) + 1;

struct TimeFormatTexts {
    TimeFormat format;
    const char* commandName;
    const char* menuText;
    const char* columnTitle;
    const char* shortTitle;
    std::string_view widthTemplate;
};

// In the order of TimeFormat.
inline constexpr TimeFormatTexts kTimeFormats[] = {
    {TimeFormat::DateAndTime, "timeDateAndTime", "Date/Time", "Date/Time as: mm/dd/yy hh:mm:ss.uuuuuu",
     "Date/Time", "XX/XX/XX XX:XX:XX.XXXXXX"},
    {TimeFormat::Absolute, "timeAbsolute", "Absolute Time", "Absolute Time as: hh:mm:ss.uuuuuu",
     "Absolute Time", "XX:XX:XX.XXXXXX"},
    {TimeFormat::DeltaToPrevious, "timeDeltaToPrevious", "Delta Time from Last Frame",
     "Delta Time from Last Packet as: sss.uuuuuu", "Delta Time Last", "XXX.XXXXXX"},
    {TimeFormat::DeltaToBase, "timeDeltaToBase", "Delta Time from Selected Frame",
     "Delta Time from Selected Packet as:hh:mm:ss.uuuuuu", "Delta Time Selected", "XX:XX:XX.XXXXXX"},
};

// An unknown format counts as date and time.
const TimeFormatTexts& GetTimeFormatTexts(TimeFormat format);

// Display texts by capture-source name.
using AdapterNames = std::map<std::string, std::string>;

struct CFrameRowFormatter {
    std::string GetTitle(FrameColumn column) const;
    std::vector<std::string> GetTitles() const;

    // `item` is the entry's own, which is empty once the frame is no longer stored.
    std::string GetText(const CFrameListEntry& entry, const FrameItem& item, FrameColumn column) const;
    std::vector<std::string> GetTexts(const CFrameListEntry& entry, const FrameItem& item) const;
    RowSortKey LoadSortKey(const CFrameListEntry& entry, FrameColumn column) const;

    TimeFormat timeFormat = TimeFormat::DateAndTime;
    double baseTime = 0;  // what TimeFormat::DeltaToBase counts from
    AdapterNames adapterNames;
    // What an address is shown as; addresses are shown as they are without one.
    std::function<std::string(std::string_view address)> nameOf;
};

}  // namespace tamsor
