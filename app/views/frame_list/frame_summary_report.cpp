#include "app/views/frame_list/frame_summary_report.h"

#include "app/views/common/list_printing.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {
namespace {

constexpr int kLinesAlongLongerSide = 102;

// In characters.
constexpr int kFrameWidth = 8;
constexpr int kPortraitEndpointWidth = 25;
constexpr int kLandscapeEndpointWidth = 47;

std::vector<int> PlaceColumns(const QRect& body, int character, int timeWidth) {
    const bool portrait = body.width() <= body.height();
    const int endpoint = (portrait ? kPortraitEndpointWidth : kLandscapeEndpointWidth) * character;
    const int right = body.left() + body.width();
    return {body.left(), body.left() + kFrameWidth * character,
            body.left() + (kFrameWidth + timeWidth + 1) * character, right - 2 * endpoint - character,
            right - endpoint};
}

QStringList FormatRow(const CFrameListEntry& entry, const CFrameRowFormatter& formatter) {
    const FrameItem item = FetchFrameItem(entry.GetKey());
    const auto cell = [&](FrameColumn column) { return ToQString(formatter.GetText(entry, item, column)); };
    return {cell(FrameColumn::Frame), cell(FrameColumn::Time), cell(FrameColumn::Summary),
            cell(FrameColumn::SourceAddress) + " (" + cell(FrameColumn::SourcePort) + ")",
            cell(FrameColumn::DestinationAddress) + " (" + cell(FrameColumn::DestinationPort) + ")"};
}

}  // namespace

int PrintFrameSummary(const PrintSection& section, std::span<const EntryHandle> entries,
                      const CFrameRowFormatter& formatter) {
    const TimeFormatTexts& time = GetTimeFormatTexts(formatter.timeFormat);
    ListReport report;
    report.title = "Frame Summary";
    report.linesAlongLongerSide = kLinesAlongLongerSide;
    report.columnTitles = {"Frame", time.shortTitle, "Summary", "Source", "Destination"};
    report.placeColumns = [&time](const QRect& body, int character) {
        const auto timeWidth = std::max(time.widthTemplate.size(), std::string_view(time.shortTitle).size());
        return PlaceColumns(body, character, static_cast<int>(timeWidth));
    };
    report.rowCount = static_cast<int>(entries.size());
    report.getRow = [&](int row) { return FormatRow(*entries[row], formatter); };
    return PrintListReport(section, report);
}

}  // namespace tamsor
