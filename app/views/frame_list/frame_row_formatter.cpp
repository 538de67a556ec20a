/*
 * Makes the cell texts, column titles and sort keys of the frame list. GetText decides what a cell
 * says; GetTexts collects it for a whole row, and LoadSortKey uses it for columns that sort by
 * what they show. The time format, base time, name lookup and adapter names are plain members, so
 * whoever changes one must also drop the texts made with it. A row whose frame can't be fetched
 * still shows its number, and a notice in the Summary column.
 */
#include "app/views/frame_list/frame_row_formatter.h"

#include <cmath>
#include <cstdlib>

#include "engine/capture/sources/source_names.h"

namespace tamsor {
namespace {

// In the order of FrameColumn. The time column's title depends on the format.
constexpr const char* kColumnTitles[kFrameColumnCount] = {
    "Frame", "", "Summary", "Size", "Src Addr", "Dst Addr", "Src Port", "Dst Port", "Adapter"};

constexpr double kMicrosecondsPerSecond = 1e6;

std::string FrameText(const CFrameListEntry& entry, const FrameItem& item) {
    // Frames and items count from 0 but are shown from 1: frame 4 with item 2 reads "5 - 3". The
    // number is widened before 1 is added, so the largest 32-bit value can't wrap to 0.
    std::string text = std::to_string(std::uint64_t{entry.GetFrameNumber()} + 1);
    const std::uint16_t itemIndex = item ? item.node->GetItemIndex() : entry.GetItemIndex();
    if (itemIndex != kLayerItemIndex) {
        text.append(" - ").append(std::to_string(itemIndex + 1));
    }
    return text;
}

std::string AdapterText(const CLayer& layer, const AdapterNames& names) {
    // A source that can't be looked up gives an empty name, and one without an entry in names is
    // shown under its own.
    const std::string source = LookupSourceName(layer.GetFrame().GetSourceId()).value_or("");
    const auto known = names.find(source);
    return known == names.end() ? source : known->second;
}

}  // namespace

const TimeFormatTexts& GetTimeFormatTexts(TimeFormat format) {
    const auto index = static_cast<std::size_t>(format);
    // A value outside the table falls back to the first format. A negative one becomes a huge
    // index and ends there too.
    return kTimeFormats[index < std::size(kTimeFormats) ? index : 0];
}

std::string CFrameRowFormatter::GetTitle(FrameColumn column) const {
    return column == FrameColumn::Time ? GetTimeFormatTexts(timeFormat).columnTitle
                                       : kColumnTitles[static_cast<int>(column)];
}

std::vector<std::string> CFrameRowFormatter::GetTitles() const {
    std::vector<std::string> titles;
    for (int column = 0; column < kFrameColumnCount; ++column) {
        titles.push_back(GetTitle(static_cast<FrameColumn>(column)));
    }
    return titles;
}

std::string CFrameRowFormatter::GetText(const CFrameListEntry& entry, const FrameItem& item,
                                        FrameColumn column) const {
    // The code below reads through item, so this check must stay ahead of it. FrameText alone can
    // do without, since it falls back on the entry.
    if (!item && column != FrameColumn::Frame) {
        return column == FrameColumn::Summary ? "*** Frame Not Available ***" : "";
    }
    // Without a lookup function the address is shown as it is.
    const auto named = [this](const std::string& address) { return nameOf ? nameOf(address) : address; };
    switch (column) {
    case FrameColumn::Frame:
        return FrameText(entry, item);
    case FrameColumn::Time: {
        const FrameTime time = item.layer->GetTime();
        const bool fromBase = timeFormat == TimeFormat::DeltaToBase;
        // The gap to the previous row was stored when the row was made, so sorting the list
        // doesn't change it.
        return FormatFrameTime(timeFormat, fromBase ? baseTime : entry.GetTimes().sincePreviousRow,
                               time.seconds, time.microseconds);
    }
    case FrameColumn::Summary:
        return std::string(item.node->GetName());
    case FrameColumn::Size:
        return std::to_string(item.layer->GetFrame().GetDataLength()) + " bytes";
    case FrameColumn::SourceAddress:
        return named(item.layer->GetSourceAddress());
    case FrameColumn::DestinationAddress:
        return named(item.layer->GetDestinationAddress());
    case FrameColumn::SourcePort:
        return item.layer->GetSourcePort();
    case FrameColumn::DestinationPort:
        return item.layer->GetDestinationPort();
    case FrameColumn::Adapter:
        return AdapterText(*item.layer, adapterNames);
    }
    return {};
}

std::vector<std::string> CFrameRowFormatter::GetTexts(const CFrameListEntry& entry,
                                                      const FrameItem& item) const {
    std::vector<std::string> texts;
    // A text's place in the result is its column number, by which the model's data() picks it.
    for (int column = 0; column < kFrameColumnCount; ++column) {
        texts.push_back(GetText(entry, item, static_cast<FrameColumn>(column)));
    }
    return texts;
}

RowSortKey CFrameRowFormatter::LoadSortKey(const CFrameListEntry& entry, FrameColumn column) const {
    RowSortKey key;
    key.entryNumber = entry.GetEntryNumber();
    // The time is in the row itself, so sorting by it fetches no frames.
    if (column == FrameColumn::Time) {
        // Rounding matters because a product such as 1.000001 * 1e6 may land just below 1000001,
        // which cutting off would turn into 1000000.
        key.number = std::llround(entry.GetTimes().absolute * kMicrosecondsPerSecond);
        return key;
    }
    const FrameItem item = FetchFrameItem(entry.GetKey());
    if (!item) {
        // A frame that can't be fetched keeps the default number and text, with just its entry
        // number set.
        return key;
    }
    switch (column) {
    case FrameColumn::Size:
        key.number = item.layer->GetFrame().GetDataLength();
        break;
    case FrameColumn::SourceAddress:
        // Addresses sort by their own text, even where the cell shows a name for them.
        key.text = item.layer->GetSourceAddress();
        break;
    case FrameColumn::DestinationAddress:
        key.text = item.layer->GetDestinationAddress();
        break;
    case FrameColumn::SourcePort:
    case FrameColumn::DestinationPort:
        // As numbers, port 80 comes before 443; as text it would come after. A port text that
        // doesn't start with a number counts as 0.
        key.number = std::strtol(GetText(entry, item, column).c_str(), nullptr, 10);
        break;
    case FrameColumn::Summary:
    case FrameColumn::Adapter:
        key.text = GetText(entry, item, column);
        break;
    // Time has returned above, and Frame needs no value because SortAscending asks for no keys for
    // it.
    case FrameColumn::Frame:
    case FrameColumn::Time:
        break;
    }
    return key;
}

}  // namespace tamsor
