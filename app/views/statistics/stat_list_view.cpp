/*
 * Fills a two-column table from the frame database: one row per traffic counter, whose row number
 * is the counter's own value, then the row of lost frames, then a varying number of extension
 * rows. The constructor appends the fixed rows once and a refresh rewrites their values in place,
 * while RefreshExtensionRows inserts, updates and removes rows below them. Showing the tab
 * refreshes it. PrintSummary reads the counters afresh and not from the model, so it needs no
 * view.
 */
#include "app/views/statistics/stat_list_view.h"

#include <QPainter>
#include <QStandardItemModel>
#include <sstream>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/list_printing.h"
#include "app/views/statistics/counter_pages.h"
#include "app/widgets/help_topics.h"
#include "app/widgets/qt_conversions.h"
#include "engine/base/text.h"
#include "engine/capture/frame_database.h"
#include "engine/extension/extension_protocol.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

constexpr int kHelpTopic = help::Statistics;
constexpr int kMetricColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kCounterCount = static_cast<int>(kTrafficCounterCount);
constexpr std::size_t kMaxFieldLength = 255;
// After the traffic counters: the frames a live capture could not keep, which the counters never see.
constexpr int kLostRow = kCounterCount;
constexpr int kFirstExtensionRow = kLostRow + 1;
constexpr char kLostName[] = "Frames Lost";

struct Metric {
    QString name;
    QString value;
};

Metric ReadLostFrames() {
    return {kLostName, QString::number(CFrameDatabase::Instance().GetLostFrames())};
}

Metric ReadCounter(int index) {
    const auto counter = static_cast<TrafficCounter>(index);
    return {ToQString(CTrafficStatistics::GetName(counter)),
            QString::number(CFrameDatabase::Instance().GetStatistics().Get(counter))};
}

// Each line an extension prints is taken as a name, a comma and a value. For an extension called
// X, the line "Calls, 1,234" gives the name "X: Calls" and the value "1,234", as only the first
// comma splits. A line without a comma becomes a name with an empty value, and blank lines are
// dropped. Each part is cut to 255 bytes before it is trimmed.
std::vector<Metric> ReadExtensionMetrics() {
    const auto field = [](std::string_view text) { return ToQString(Trim(text.substr(0, kMaxFieldLength))); };
    std::vector<Metric> metrics;
    for (const ExtensionProtocolEntry& entry : CProtocolExtensionManager::Instance().GetProtocols()) {
        std::ostringstream text;
        entry.protocol->PrintStatistics(text);
        for (const std::string_view line : Split(text.view(), '\n')) {
            const auto comma = line.find(',');
            if (!Trim(line).empty()) {
                metrics.push_back(
                    {ToQString(entry.name) + ": " + field(line.substr(0, comma)),
                     comma == std::string_view::npos ? QString() : field(line.substr(comma + 1))});
            }
        }
    }
    return metrics;
}

QList<QStandardItem*> MakeRow(const Metric& metric) {
    return {new QStandardItem(metric.name), new QStandardItem(metric.value)};
}

void PrintCounters(QPainter& painter, const QRect& half, int first, int count) {
    const QFontMetrics metrics = painter.fontMetrics();
    for (int line = 0; line < count; ++line) {
        const Metric metric = ReadCounter(first + line);
        const int baseline = half.top() + line * metrics.height() + metrics.ascent();
        painter.drawText(half.left(), baseline, metric.name);
        painter.drawText(half.left() + 2 * half.width() / 3, baseline, metric.value);
    }
}

}  // namespace

CStatListView::CStatListView(QWidget* parent)
    : CReportListView(kHelpTopic, parent), model_(new QStandardItemModel(this)) {
    model_->setHorizontalHeaderLabels({"Metric", "Value"});
    for (int counter = 0; counter < kCounterCount; ++counter) {
        model_->appendRow(MakeRow(ReadCounter(counter)));
    }
    model_->appendRow(MakeRow(ReadLostFrames()));
    setModel(model_);
    CCallListPrefs& preferences = thePreferences().callList;
    BindColumnWidths(preferences, preferences.statsColumnWidths, CallListSettings().statsColumnWidths);
    AddSelectAllCommand();
    CReportListView::UpdateCommands();
    // Has to follow the appending of the fixed rows, since it sets the text of items that must
    // already exist.
    RefreshStatistics();
}

void CStatListView::RefreshStatistics() {
    CFrameDatabase::Instance().GetChain().MeasureThroughput();
    for (int counter = 0; counter < kCounterCount; ++counter) {
        model_->item(counter, kValueColumn)->setText(ReadCounter(counter).value);
    }
    model_->item(kLostRow, kValueColumn)->setText(ReadLostFrames().value);
    RefreshExtensionRows();
}

// Lines come and go between refreshes, so they are matched by name; rows that stay keep their selection.
void CStatListView::RefreshExtensionRows() {
    // Marks the border between settled rows and those still to be matched. With rows A, B, C and
    // new lines A, C, D, A matches in place, C is found one row down so B is removed, and D is
    // inserted at the end.
    int row = kFirstExtensionRow;
    for (const Metric& metric : ReadExtensionMetrics()) {
        if (const int known = FindMetric(metric.name, row); known >= 0) {
            // The text is set first, because removing the rows in between moves the match up to
            // the current row.
            model_->item(known, kValueColumn)->setText(metric.value);
            model_->removeRows(row, known - row);
        } else {
            model_->insertRow(row, MakeRow(metric));
        }
        ++row;
    }
    model_->setRowCount(row);
}

// Starting at firstRow keeps settled rows out of the search, so two metrics of the same name pair
// up with two rows in order. Gives -1 when no row matches.
int CStatListView::FindMetric(const QString& name, int firstRow) const {
    for (int row = firstRow; row < model_->rowCount(); ++row) {
        if (model_->item(row, kMetricColumn)->text() == name) {
            return row;
        }
    }
    return -1;
}

QList<QAction*> CStatListView::GetContextMenuCommands() {
    return {restoreColumnWidths_, copy_, copyCell_, copyPartial_, help_};
}

void CStatListView::showEvent(QShowEvent* event) {
    RefreshStatistics();
    CReportListView::showEvent(event);
}

int CStatListView::PrintSummary(const PrintSection& section) {
    const CReportPages pages(section, "Statistics Summary");
    const QRect& body = pages.GetBody();
    // With 21 counters and room for 5 lines, a page holds 10: the pages start at counters 0, 10
    // and 20, and the last has one counter on the left and none on the right.
    const std::vector<CounterPage> layout =
        LayOutCounterPages(kCounterCount, body.height() / section.painter.fontMetrics().height());
    const int pageCount = static_cast<int>(layout.size());
    if (section.countOnly) {
        return pageCount;
    }
    const QRect left(body.topLeft(), QSize(body.width() / 2, body.height()));
    for (int page = 0; page < pageCount; ++page) {
        const CounterPage& counters = layout[page];
        pages.StartPage(page, pageCount);
        PrintCounters(section.painter, left, counters.first, counters.onLeft);
        PrintCounters(section.painter, left.translated(left.width(), 0), counters.first + counters.onLeft,
                      counters.onRight);
    }
    return pageCount;
}

}  // namespace tamsor
