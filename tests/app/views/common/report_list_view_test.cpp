#include "app/views/common/report_list_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

namespace tamsor {
namespace {

constexpr int kHelpTopic = 0;

class CTestList : public CReportListView {
public:
    CTestList() : CReportListView(kHelpTopic, nullptr) {}
    QList<QAction*> GetContextMenuCommands() override { return {}; }
};

// Counts what the list's rows cost to draw.
class CPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void AppendRows(QStandardItemModel& model, int count) {
    for (int row = 0; row < count; ++row) {
        const int number = model.rowCount() + 1;
        model.appendRow({new QStandardItem(QString::number(number)),
                         new QStandardItem(QString("INVITE sip:%1@example.com SIP/2.0").arg(number))});
    }
}

void Settle() {
    for (int turn = 0; turn < 3; ++turn) {
        QTest::qWait(20);
    }
}

// While a load runs, the lists take in a batch of rows and scroll to the last: each batch is drawn once,
// and what is drawn is what a list given all those rows at once shows.
TEST(ReportListViewTest, DrawsEachBatchOfNewRowsOnceAndAsAFreshListWould) {
    QStandardItemModel model(0, 2);
    CTestList list;
    list.setModel(&model);
    list.resize(400, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    CPaintCounter counter;
    list.viewport()->installEventFilter(&counter);

    for (const int batch : {3, 40, 250}) {
        SCOPED_TRACE(testing::Message() << "a batch of " << batch << " rows");
        counter.paints = 0;
        AppendRows(model, batch);
        list.verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
        Settle();
        EXPECT_EQ(counter.paints, 1);

        QStandardItemModel allAtOnce(0, 2);
        AppendRows(allAtOnce, model.rowCount());
        CTestList fresh;
        fresh.setModel(&allAtOnce);
        fresh.resize(list.size());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
        Settle();
        EXPECT_TRUE(list.grab().toImage() == fresh.grab().toImage());
    }
}

// Every list is given its model while it is made, when it has none yet, and a list may be given a model
// again or none: none of it is worth a warning in the log.
TEST(ReportListViewTest, TakesAModelAgainOrNoneWithoutAWarning) {
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            warnings += type == QtWarningMsg || type == QtCriticalMsg;
        });
    QStandardItemModel first(0, 2);
    QStandardItemModel second(0, 2);
    {
        CTestList list;
        list.setModel(&first);
        list.setModel(&first);
        list.setModel(&second);
        list.setModel(nullptr);
        list.setModel(&first);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
}

}  // namespace
}  // namespace tamsor
