#include "app/calls/media/stream_metrics_dlg.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <utility>

#include "app/calls/media/stream_host.h"
#include "app/calls/media/stream_media.h"
#include "app/views/common/csv_log.h"
#include "app/views/common/list_printing.h"
#include "app/views/common/report_list_view.h"
#include "app/views/common/view_commands.h"
#include "app/widgets/qt_conversions.h"
#include "engine/base/csv_line.h"
#include "engine/calls/media/jitter_buffer.h"
#include "engine/calls/media/rtp_stream_stats.h"

namespace tamsor {
namespace {

constexpr int kInitialColumnWidth = 100;
constexpr double kMillisecondsPerSecond = 1000;

// The rows whose values count ticks of the RTP clock, as RFC 3550 measures interarrival jitter.
constexpr std::string_view kClockUnitMetrics[] = {"Jitter", "Maximum Jitter"};

// At most three decimals, without trailing zeros: 5.625, 0.5, 10.
std::string FormatMilliseconds(double milliseconds) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.3f", milliseconds);
    std::string result(text);
    result.erase(result.find_last_not_of('0') + 1);
    if (result.ends_with('.')) {
        result.pop_back();
    }
    return result;
}

}  // namespace

std::string DescribeMetricUnit(std::string_view metric, std::string_view value, std::uint32_t clockRate) {
    if (std::ranges::find(kClockUnitMetrics, metric) == std::end(kClockUnitMetrics)) {
        return {};
    }
    std::string tip = "In RTP timestamp units, the ticks of the stream's own clock";
    const std::size_t digits = value.find_first_not_of(' ');
    std::uint64_t units = 0;
    const char* first = value.data() + std::min(digits, value.size());
    const auto [end, error] = std::from_chars(first, value.data() + value.size(), units);
    if (clockRate == 0 || error != std::errc() || end == first) {
        return tip + ".";
    }
    const double milliseconds = static_cast<double>(units) * kMillisecondsPerSecond / clockRate;
    return tip + ": " + std::to_string(units) + (units == 1 ? " unit is " : " units are ") +
           FormatMilliseconds(milliseconds) + " ms at " + std::to_string(clockRate) + " Hz.";
}

MetricRows ParseMetricLines(std::string_view text) {
    MetricRows rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            rows.emplace_back(line.substr(0, colon), line.substr(colon + 1));
        }
    }
    return rows;
}

MetricRows ReadMetricRows(const CRtpStreamStats& stats, const CJitterBuffer& emulator) {
    std::ostringstream text;
    stats.WriteSummary(text);
    emulator.WriteCounters(text);
    stats.WriteSqsBins(text);
    return ParseMetricLines(text.str());
}

std::string FormatSummaryLog(std::string_view title, const MetricRows& rows) {
    std::string log = FormatCsvLine({title}) + std::string(kCsvLineEnd) + FormatCsvLine({"Metric", "Value"});
    for (const auto& [metric, value] : rows) {
        log += FormatCsvLine({metric, value});
    }
    return log;
}

CStreamMetricsDlg::CStreamMetricsDlg(IStreamHost* host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      title_(new QLabel("<insert title here>", this)),
      titleText_(title_->text()),
      list_(new QTableWidget(this)) {
    title_->setTextFormat(Qt::PlainText);
    title_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    title_->setFixedHeight(title_->sizeHint().height());
    list_->setColumnCount(2);
    list_->setHorizontalHeaderLabels({"Metric", "Value"});
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setSortIndicatorShown(false);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(0, kInitialColumnWidth);
    list_->setContextMenuPolicy(Qt::NoContextMenu);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (!syncing_) {
                    emit ColumnResized(this, column, width);
                }
            });
    CreateCommands();
}

void CStreamMetricsDlg::CreateCommands() {
    const auto host = [this](auto call) {
        return [this, call] {
            if (host_) {
                call(*host_);
            }
        };
    };
    QAction* refresh = AddViewCommand(this, "refreshCallFrames", "Refresh Call Frames",
                                      host([](IStreamHost& h) { h.RefreshCallFrames(); }));
    QAction* zoomIn = AddViewCommand(this, "zoomIn", "Zoom In", {});
    QAction* clearZoom = AddViewCommand(this, "clearZoom", "Clear Zoom", {});
    QAction* saveLog =
        AddViewCommand(this, "saveToCsvLogFile", "Save to CSV Log File", [this] { SaveSummaryLog(); });
    QAction* legend = AddViewCommand(this, "showWaveFormLegend", "Show Wave Form Legend", {});
    // The graphs' menu, whose commands for a graph have nothing to act on here: shown, but disabled.
    QAction* showJitter = AddViewCommand(this, "showJitterOverTime", "Show Jitter Over Time", {});
    QAction* timeScale = AddViewCommand(this, "showTimeScale", "Show Time Scale", {});
    QAction* resize = AddViewCommand(this, "resizeGraphs", "Resize Graphs", {});
    QAction* moveUp = AddViewCommand(this, "moveGraphUp", "Move Graph Up", {});
    QAction* moveDown = AddViewCommand(this, "moveGraphDown", "Move Graph Down", {});
    QAction* measureEcho = AddViewCommand(this, "measureEcho", "Measure Echo", {});
    for (QAction* never :
         {zoomIn, clearZoom, legend, showJitter, timeScale, resize, moveUp, moveDown, measureEcho}) {
        never->setEnabled(false);
    }
    QAction* print = AddViewCommand(this, "print", "Print", host([](IStreamHost& h) { h.PrintMedia(); }));
    copy_ = AddViewCommand(this, "copy", "Copy",
                           [this] { CopyToClipboard(GetListCtrlSelectionText(*list_, "\r\n")); });
    copyCell_ = AddViewCommand(this, "copyCell", "Copy Cell", [this] {
        if (const QTableWidgetItem* cell = list_->itemAt(contextPoint_)) {
            CopyToClipboard(cell->text());
        }
        contextPoint_ = {-1, -1};
    });
    selectAll_ = AddViewCommand(this, "selectAll", "Select All", [this] { list_->selectAll(); });
    QAction* help = AddViewCommand(this, "help", "Help", host([](IStreamHost& h) { h.ShowContextHelp(); }));
    commands_ = {refresh,    zoomIn,         clearZoom,   kMenuSeparator, saveLog, kMenuSeparator,
                 showJitter, legend,         timeScale,   kMenuSeparator, resize,  moveUp,
                 moveDown,   kMenuSeparator, measureEcho, kMenuSeparator, print,   kMenuSeparator,
                 copy_,      copyCell_,      selectAll_,  kMenuSeparator, help};
}

void CStreamMetricsDlg::contextMenuEvent(QContextMenuEvent* event) {
    contextPoint_ = list_->viewport()->mapFromGlobal(event->globalPos());
    copy_->setEnabled(list_->rowCount() > 0);
    copyCell_->setEnabled(list_->itemAt(contextPoint_) != nullptr);
    selectAll_->setEnabled(list_->rowCount() > 0);
    PopUpMenu(this, event->globalPos(), commands_);
}

int CStreamMetricsDlg::GetTitleHeight() const {
    return title_->height();
}

QString CStreamMetricsDlg::GetTitleText() const {
    return titleText_;
}

void CStreamMetricsDlg::ShowTitleText() {
    // As the graphs' titles do: a title longer than the strip ends in an ellipsis, and its tip tells it
    // whole.
    const int room = title_->contentsRect().width() - 2 * title_->margin() - title_->indent() -
                     title_->fontMetrics().horizontalAdvance(' ');
    const QString shown = title_->fontMetrics().elidedText(titleText_, Qt::ElideRight, std::max(room, 0));
    title_->setText(shown);
    title_->setToolTip(shown == titleText_ ? QString() : titleText_);
}

void CStreamMetricsDlg::SetColumnWidth(int column, int width) {
    syncing_ = true;
    list_->setColumnWidth(column, width);
    syncing_ = false;
}

void CStreamMetricsDlg::ShowStatistics(const QString& label, const CRtpStreamStats* stats,
                                       const CJitterBuffer* emulator, std::uint32_t clockRate) {
    titleText_ = label;
    ShowTitleText();
    list_->setRowCount(0);
    rows_.clear();
    shown_ = stats && emulator;
    list_->setVisible(shown_);
    if (!shown_) {
        return;
    }
    rows_ = ReadMetricRows(*stats, *emulator);
    list_->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const auto& [metric, value] = rows_[static_cast<std::size_t>(row)];
        const QString tip = ToQString(DescribeMetricUnit(metric, value, clockRate));
        for (const auto& [column, text] : {std::pair(0, &metric), std::pair(1, &value)}) {
            auto* item = new QTableWidgetItem(ToQString(*text));
            item->setToolTip(tip);
            list_->setItem(row, column, item);
        }
    }
    FitNameColumn();
}

// What the widest text of a column needs, as the list itself measures its cells, or its heading.
// What the column's cells and title need, as fitting it to its contents would measure them. Not by fitting
// it: the last column stretches, and would answer with the width it has now.
int CStreamMetricsDlg::TextWidth(int column) const {
    const QAbstractItemView& view = *list_;
    return std::max(view.sizeHintForColumn(column), list_->horizontalHeader()->sectionSizeHint(column));
}

int CStreamMetricsDlg::NeededWidth() const {
    return TextWidth(0) + TextWidth(1) + 2 * list_->frameWidth() +
           list_->verticalScrollBar()->sizeHint().width();
}

// Six tenths of the width go to the names, but never less than the longest name or more than leaves the
// longest value its room.
void CStreamMetricsDlg::FitNameColumn() {
    const int room = list_->viewport()->width();
    const int names = std::max(TextWidth(0), std::min(room * 6 / 10, room - TextWidth(1)));
    SetColumnWidth(0, names);
    // The values take the rest; the last column would otherwise keep a width of its own beyond the edge.
    SetColumnWidth(1, std::max(room - names, 0));
}

void CStreamMetricsDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    title_->setGeometry(0, 0, width(), title_->height());
    ShowTitleText();
    list_->setGeometry(0, title_->height(), width(), std::max(0, height() - title_->height()));
    FitNameColumn();
}

void CStreamMetricsDlg::SaveSummaryLog() {
    const std::string title = GetTitleText().toStdString();
    const std::optional<QString> path =
        AskForCsvLogFile(this, ToQString(MakeStreamLogName("Summary Log ", title)));
    if (!path) {
        return;
    }
    const std::string log = FormatSummaryLog(title, rows_);
    QFile file(*path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(log.data(), static_cast<qint64>(log.size())) != static_cast<qint64>(log.size())) {
        ShowFileError(this, *path, file.errorString());
    }
}

void CStreamMetricsDlg::PrintList(QPainter& painter, const QRect& target) const {
    const int count = static_cast<int>(rows_.size());
    const int perHalf = count / 2 + count % 2;
    const int half = target.width() / 2;
    const int valueOffset = 2 * half / 3;
    const int lineHeight = PrintedLineHeight(painter.fontMetrics());
    painter.drawText(QRect(target.left(), target.top() + lineHeight, target.width(), lineHeight),
                     Qt::AlignHCenter | Qt::AlignTop, GetTitleText());
    for (int row = 0; row < count; ++row) {
        const int x = target.left() + (row < perHalf ? 0 : half);
        const int y = target.top() + 3 * lineHeight + (row % perHalf) * lineHeight;
        const auto& [metric, value] = rows_[static_cast<std::size_t>(row)];
        painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), ToQString(metric));
        painter.drawText(QPoint(x + valueOffset, y + painter.fontMetrics().ascent()), ToQString(value));
    }
}

}  // namespace tamsor
