/*
 * Turns each fax session into a child page with a title and a two-column list, and sets the pages
 * side by side across the window. A new call deletes all pages and builds them again, while a
 * resize only moves them. Printing reads the titles and rows back from these pages, so it needs no
 * session and prints what the window holds.
 */
#include "app/calls/fax/fax_metrics_wnd.h"

#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/calls/fax/fax_page_layout.h"
#include "app/calls/window/built_call.h"
#include "app/views/common/list_printing.h"
#include "app/views/common/view_commands.h"

namespace tamsor {
namespace {

// The "Metric" column takes six tenths of the list, "Value" the rest.
constexpr int kMetricShareTenths = 6;
// Lasts until the first resize event, which sets the first column by its share.
constexpr int kInitialColumnWidth = 100;

}  // namespace

// Copies the parsed rows into items of its own, so the session need not outlive the constructor.
// Each row gets both items at once, which PrintMetrics relies on when it reads them without a null
// check.
CFaxMetricsList::CFaxMetricsList(const FaxSession& session, CFaxMetricsWnd& window, QWidget* parent)
    : CReportListView(window.GetHelpTopic(), parent), window_(window), model_(new QStandardItemModel(this)) {
    model_->setHorizontalHeaderLabels({"Metric", "Value"});
    for (const FaxMetricRow& row : ParseFaxMetricRows(session.metrics)) {
        auto* metric = new QStandardItem(row.metric);
        auto* value = new QStandardItem(row.value);
        metric->setEditable(false);
        value->setEditable(false);
        metric->setToolTip(row.metric);
        value->setToolTip(row.value);
        model_->appendRow({metric, value});
    }
    setModel(model_);
    setShowGrid(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    // Widths can be set only after setModel, since the header has no columns before it.
    setColumnWidth(0, kInitialColumnWidth);
    setColumnWidth(1, kInitialColumnWidth);
    horizontalHeader()->setStretchLastSection(true);
    selectAll_ = AddSelectAllCommand();
}

// Refresh and print are the window's own actions, so the lists of all faxes share them; the rest
// act on this list.
QList<QAction*> CFaxMetricsList::GetContextMenuCommands() {
    return {window_.GetRefreshCommand(),
            kMenuSeparator,
            window_.GetPrintCommand(),
            kMenuSeparator,
            copy_,
            copyCell_,
            selectAll_,
            kMenuSeparator,
            help_};
}

void CFaxMetricsList::resizeEvent(QResizeEvent* event) {
    CReportListView::resizeEvent(event);
    // A viewport 600 wide gives "Metric" 360, and the stretched last section takes the other 240.
    setColumnWidth(0, viewport()->width() * kMetricShareTenths / 10);
}

CFaxImageDlg::CFaxImageDlg(int faxIndex, const FaxSession& session, CFaxMetricsWnd& window)
    : QWidget(&window),
      title_(new QLabel(QString::fromStdString(session.title), this)),
      list_(new CFaxMetricsList(session, window, this)) {
    setObjectName(QString("faxPage%1").arg(faxIndex));
    // Captured text is shown as it stands.
    title_->setTextFormat(Qt::PlainText);
    // A narrow page cuts the title short.
    title_->setToolTip(title_->text());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(list_, 1);
    // A child made after its parent became visible stays hidden until it is shown, and pages are
    // rebuilt while the window is open.
    show();
}

void CFaxImageDlg::PrintMetrics(QPainter& painter, const QRect& rectangle) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = PrintedLineHeight(metrics);
    const int titleWidth = metrics.horizontalAdvance(title_->text());
    painter.drawText(rectangle.left() + (rectangle.width() - titleWidth) / 2,
                     rectangle.top() + line + metrics.ascent(), title_->text());
    const QStandardItemModel& model = list_->GetModel();
    const int valueLeft = rectangle.left() + rectangle.width() * 2 / 3;
    for (int row = 0; row < model.rowCount(); ++row) {
        const int top = rectangle.top() + (3 + row) * line;
        painter.drawText(rectangle.left(), top + metrics.ascent(), model.item(row, 0)->text());
        painter.drawText(valueLeft, top + metrics.ascent(), model.item(row, 1)->text());
    }
}

CFaxMetricsWnd::CFaxMetricsWnd(QWidget* parent, int helpTopic) : CCallPage(helpTopic, parent) {
    setObjectName("faxMetrics");
}

// A null call leaves the window without pages.
void CFaxMetricsWnd::ShowCall(std::shared_ptr<const CBuiltCall> call) {
    CreatePages(call ? call->GetFaxSessions() : std::vector<FaxSession>());
}

void CFaxMetricsWnd::Clear() {
    DeletePages();
}

// The old pages go first, so pages_ never mixes two calls. The new ones are laid out here because
// no resize event need follow.
void CFaxMetricsWnd::CreatePages(const std::vector<FaxSession>& sessions) {
    DeletePages();
    for (std::size_t index = 0; index < sessions.size(); ++index) {
        pages_.push_back(new CFaxImageDlg(static_cast<int>(index), sessions[index], *this));
    }
    LayOutPages();
}

void CFaxMetricsWnd::DeletePages() {
    for (CFaxImageDlg* page : pages_) {
        // The window is also the page's parent; deleting a page takes it off the list of children,
        // so Qt does not delete it again.
        delete page;
    }
    pages_.clear();
}

void CFaxMetricsWnd::PrintPages(const PrintSection& section) {
    if (section.countOnly) {
        return;
    }
    const CReportPages frame(section);
    const int count = static_cast<int>(pages_.size());
    for (int index = 0; index < count; ++index) {
        // StartPage gets an index from 0 and the number of faxes, one printed page for each.
        frame.StartPage(index, count);
        pages_[static_cast<std::size_t>(index)]->PrintMetrics(section.painter, frame.GetBody());
    }
}

void CFaxMetricsWnd::resizeEvent(QResizeEvent* event) {
    CCallPage::resizeEvent(event);
    LayOutPages();
}

// Each page starts where the one before it ends, so the pages meet without gaps and fill the whole
// width. Without pages the widths are empty and the loop does not run.
void CFaxMetricsWnd::LayOutPages() {
    const std::vector<int> widths = LayOutFaxPages(width(), static_cast<int>(pages_.size()));
    int left = 0;
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        pages_[index]->setGeometry(left, 0, widths[index], height());
        left += widths[index];
    }
}

}  // namespace tamsor
