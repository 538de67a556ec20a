// The tab "Statistics": the traffic counters, then what the protocol extensions report. Interface thread.
#pragma once

#include "app/views/common/report_list_view.h"

class QStandardItemModel;

namespace tamsor {

struct PrintSection;

class CStatListView : public CReportListView {
    Q_OBJECT

public:
    explicit CStatListView(QWidget* parent = nullptr);

    // The "Statistics Summary" of the traffic counters, in two columns. Returns the number of pages.
    static int PrintSummary(const PrintSection& section);

public slots:
    void OnInitialUpdate() { RefreshStatistics(); }
    void RefreshStatistics();

protected:
    QList<QAction*> GetContextMenuCommands() override;
    void showEvent(QShowEvent* event) override;

private:
    void RefreshExtensionRows();
    int FindMetric(const QString& name, int firstRow) const;

    QStandardItemModel* model_;
};

}  // namespace tamsor
