// The measured values of one RTP stream, as rows "Metric | Value". Interface thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;

namespace tamsor {

class CJitterBuffer;
class CRtpStreamStats;
class IStreamHost;

using MetricRows = std::vector<std::pair<std::string, std::string>>;

// The lines of the stream's reports that hold a colon, split at the first one.
MetricRows ReadMetricRows(const CRtpStreamStats& stats, const CJitterBuffer& emulator);
MetricRows ParseMetricLines(std::string_view text);
// A summary log: the title, an empty line, the column titles and the rows, unquoted, lines ended by CR LF.
std::string FormatSummaryLog(std::string_view title, const MetricRows& rows);
// The tip of a row whose value is in units of the stream's RTP clock, as the jitter is: the unit, and the
// value in milliseconds when the clock rate (0 for none) is known. Empty for other rows.
std::string DescribeMetricUnit(std::string_view metric, std::string_view value, std::uint32_t clockRate);

class CStreamMetricsDlg : public QWidget {
    Q_OBJECT

public:
    CStreamMetricsDlg(IStreamHost* host, QWidget* parent);

    // Without statistics or emulator only the title shows. The clock rate of the stream's payload, 0 when
    // unknown, turns its jitter into milliseconds for the rows' tips.
    void ShowStatistics(const QString& label, const CRtpStreamStats* stats, const CJitterBuffer* emulator,
                        std::uint32_t clockRate = 0);
    void PrintList(QPainter& painter, const QRect& target) const;

    bool IsShown() const { return shown_; }
    int GetTitleHeight() const;
    QString GetTitleText() const;
    const MetricRows& GetRows() const { return rows_; }
    QTableWidget& List() const { return *list_; }
    void SetColumnWidth(int column, int width);

    void SaveSummaryLog();

signals:
    // The user has resized a column.
    void ColumnResized(tamsor::CStreamMetricsDlg* panel, int column, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    // Room for the longest name and the longest value side by side.
    int NeededWidth() const;

private:
    int TextWidth(int column) const;
    void ShowTitleText();
    void FitNameColumn();
    void CreateCommands();

    IStreamHost* host_;
    QLabel* title_;
    // The whole title, which the strip may show cut short.
    QString titleText_;
    QTableWidget* list_;
    MetricRows rows_;
    bool shown_ = true;
    // Set while the panel sizes its own columns, which other panels do not follow.
    bool syncing_ = false;
    QPoint contextPoint_{-1, -1};
    QList<QAction*> commands_;
    QAction* copy_ = nullptr;
    QAction* copyCell_ = nullptr;
    QAction* selectAll_ = nullptr;
};

}  // namespace tamsor
