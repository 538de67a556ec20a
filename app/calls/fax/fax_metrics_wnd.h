// The "Fax" tab of a call window: one page for each fax session of the call, side by side, each with its
// title and a list of its metrics. Interface thread.
#pragma once

#include <QLabel>
#include <memory>
#include <vector>

#include "app/calls/window/call_page.h"
#include "app/views/common/report_list_view.h"
#include "app/widgets/help_topics.h"

class QStandardItemModel;

namespace tamsor {

class CBuiltCall;
class CFaxMetricsWnd;
struct FaxSession;

// The metrics of one fax, with the commands of its context menu.
class CFaxMetricsList final : public CReportListView {
    Q_OBJECT

public:
    CFaxMetricsList(const FaxSession& session, CFaxMetricsWnd& window, QWidget* parent);

    QStandardItemModel& GetModel() const { return *model_; }

protected:
    QList<QAction*> GetContextMenuCommands() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFaxMetricsWnd& window_;
    QStandardItemModel* model_;
    QAction* selectAll_;
};

// One fax: its title above its list.
class CFaxImageDlg final : public QWidget {
    Q_OBJECT

public:
    CFaxImageDlg(int faxIndex, const FaxSession& session, CFaxMetricsWnd& window);

    QString GetTitle() const { return title_->text(); }
    const CFaxMetricsList& GetList() const { return *list_; }
    // The title centred at the top, then a line for each metric: its name, and its value two thirds across.
    void PrintMetrics(QPainter& painter, const QRect& rectangle) const;

private:
    QLabel* title_;
    CFaxMetricsList* list_;
};

class CFaxMetricsWnd final : public CCallPage {
    Q_OBJECT

public:
    static constexpr int kHelpTopic = help::Fax;

    explicit CFaxMetricsWnd(QWidget* parent = nullptr, int helpTopic = kHelpTopic);

    // Rebuilds a page for each fax session of the call.
    void ShowCall(std::shared_ptr<const CBuiltCall> call) override;
    void Clear() override;
    // A printed page for each fax, counted in the section.
    void PrintPages(const PrintSection& section) override;

    const std::vector<CFaxImageDlg*>& GetPages() const { return pages_; }
    void CreatePages(const std::vector<FaxSession>& sessions);
    void DeletePages();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutPages();

    std::vector<CFaxImageDlg*> pages_;
};

}  // namespace tamsor
