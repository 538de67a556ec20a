#include "app/calls/fax/fax_metrics_wnd.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>

#include "app/calls/fax/fax_page_layout.h"
#include "app/calls/window/built_call.h"
#include "app/views/common/list_printing.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

TEST(FaxPageLayout, SplitsEachLineAtItsFirstColonAndKeepsTheBlanks) {
    const std::vector<FaxMetricRow> rows =
        ParseFaxMetricRows("Number of HDLC-OK :3\nno colon here\nTraining :V.17 7200\nTime: 10:20:30\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].metric, "Number of HDLC-OK ");
    EXPECT_EQ(rows[0].value, "3");
    EXPECT_EQ(rows[1].value, "V.17 7200");
    EXPECT_EQ(rows[2].metric, "Time");
    EXPECT_EQ(rows[2].value, " 10:20:30");
    EXPECT_TRUE(ParseFaxMetricRows("").empty());
}

TEST(FaxPageLayout, TheLastPageTakesTheRemainder) {
    EXPECT_EQ(LayOutFaxPages(901, 3), (std::vector<int>{300, 300, 301}));
    EXPECT_EQ(LayOutFaxPages(10, 1), (std::vector<int>{10}));
    EXPECT_TRUE(LayOutFaxPages(900, 0).empty());
}

TEST(FaxMetricsWnd, ShowsAPageForEachFaxSideBySide) {
    CFaxMetricsWnd window;
    window.resize(901, 400);
    const std::vector<FaxSession> sessions = {
        {"10.0.0.1 (alice)  <=>  10.0.0.2 (bob)", "Number of T.38 Packets:12\nLost Packets :0\n"},
        {"second", "Number of T.38 Packets:1\n"},
        {"<b>third</b>", ""},
    };
    window.CreatePages(sessions);
    ASSERT_EQ(window.GetPages().size(), 3u);
    std::vector<int> widths;
    for (const CFaxImageDlg* page : window.GetPages()) {
        widths.push_back(page->width());
    }
    EXPECT_EQ(widths, (std::vector<int>{300, 300, 301}));
    EXPECT_EQ(window.GetPages()[2]->x(), 600);

    const CFaxImageDlg& first = *window.GetPages()[0];
    EXPECT_EQ(first.GetTitle(), "10.0.0.1 (alice)  <=>  10.0.0.2 (bob)");
    const QStandardItemModel& model = first.GetList().GetModel();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Metric");
    EXPECT_EQ(model.item(1, 0)->text(), "Lost Packets ");
    EXPECT_EQ(model.item(1, 1)->text(), "0");
    EXPECT_EQ(window.GetPages()[2]->GetList().GetModel().rowCount(), 0);

    // A new build replaces the pages.
    window.CreatePages({sessions[1]});
    ASSERT_EQ(window.GetPages().size(), 1u);
    EXPECT_EQ(window.GetPages()[0]->width(), 901);
    window.Clear();
    EXPECT_TRUE(window.GetPages().empty());
}

// Counts the pages that a print job starts.
class PageCounter final : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;
    bool newPage() override {
        ++started;
        return QPdfWriter::newPage();
    }
    int started = 1;
};

TEST(FaxMetricsWnd, PrintsAPageForEachFax) {
    const test::TempFolder folder;
    CFaxMetricsWnd window;
    window.CreatePages({{"first", "Number of T.38 Packets:12\n"}, {"second", "Number of T.38 Packets:1\n"}});
    PageCounter printer(QString::fromStdString((folder / "fax.pdf").string()));
    {
        QPainter painter(&printer);
        window.PrintPages({.painter = painter, .printer = printer, .documentName = "capture.pcap"});
    }
    EXPECT_EQ(printer.started, 2);
}

}  // namespace
}  // namespace tamsor
