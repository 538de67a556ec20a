#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <fstream>
#include <sstream>

#include "app/calls/ladder/node_tool_bar.h"
#include "app/calls/media/echo_measurement_dlg.h"
#include "app/calls/media/stream_graphs_dlg.h"
#include "app/calls/window/associated_call_dlg.h"
#include "app/calls/window/call_windows.h"
#include "app/calls/window/media_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/help_catalogue.h"
#include "app/widgets/qt_conversions.h"
#include "tests/app/calls/call_window_fixture.h"
#include "tests/support/qt/modal_script.h"
#include "tests/support/qt/scripted_prompts.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

QStringList EventLabels(const COrlLadderCtrl& ladder) {
    QStringList labels;
    for (int event = 0; event < ladder.GetEventCount(); ++event) {
        labels.push_back(ladder.GetEventLabel(event));
    }
    return labels;
}

using CallViews = CallWindowFixture;

TEST_F(CallViews, LadderDrawsOneArrowForEachSipMessageAndNoneForRtp) {
    AddCall(call_, 5);
    Sip(call_.Request("BYE"));
    LoadAndPump();
    const COrlLadderCtrl& ladder = ladder_.Ladder();
    EXPECT_EQ(ladder.GetNodeCount(), 2);
    EXPECT_THAT(EventLabels(ladder), ElementsAre("SIP->INVITE", "SIP->200 OK", "SIP->ACK", "SIP->BYE"));

    // A click shows the arrow's row in the frame list.
    emit ladder_.Ladder().MouseClick(LadderButton::Left, LadderAction::Down, 2, LadderItemKind::Event);
    const EntryHandle selected = frameList_.GetEntry(frameList_.GetSelectedRow());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->GetFrameNumber(), 2U);
}

// The combo's items, the nodes from left to right with their types, and the arrows with their ends.
QStringList LadderPicture(const CLadderView& view) {
    const COrlLadderCtrl& ladder = view.Ladder();
    QStringList picture;
    for (int item = 0; item < view.ToolBar().Combo().count(); ++item) {
        picture.push_back("item " + view.ToolBar().Combo().itemText(item));
    }
    for (int position = 0; position < ladder.GetNodeCount(); ++position) {
        const int node = ladder.Model().NodeAt(position);
        picture.push_back(
            QString("node %1 %2").arg(ladder.GetNodeLabel(node)).arg(int(*ladder.GetNodeType(node))));
    }
    for (int event = 0; event < ladder.GetEventCount(); ++event) {
        const CLadderEvent& arrow = *ladder.Model().Event(event);
        picture.push_back(
            QString("event %1 %2 %3").arg(arrow.label).arg(arrow.origin).arg(arrow.destination));
    }
    return picture;
}

TEST_F(CallViews, LadderClearedForASecondLoadLooksAsAfterTheFirst) {
    AddCall(call_, 2);
    Sip(call_.Request("BYE"));
    LoadAndPump();
    const QStringList first = LadderPicture(ladder_);
    ASSERT_EQ(ladder_.Ladder().GetNodeCount(), 2);

    // The old nodes leave at once, though their memory goes later; the new load may start meanwhile.
    ladder_.OnInitialUpdate();
    EXPECT_THAT(LadderPicture(ladder_), testing::IsEmpty());
    EXPECT_FALSE(ladder_.ToolBar().removeAllNodes->isEnabled());
    Pump();
    QTest::qWait(20);
    EXPECT_EQ(LadderPicture(ladder_), first);
    EXPECT_TRUE(ladder_.ToolBar().removeAllNodes->isEnabled());

    // Cleared twice in a row, before anything was freed.
    ladder_.OnInitialUpdate();
    ladder_.OnInitialUpdate();
    Pump();
    EXPECT_EQ(LadderPicture(ladder_), first);
}

// Each arrow by the labels of its two ends.
QStringList ArrowEnds(const COrlLadderCtrl& ladder) {
    QStringList ends;
    for (int event = 0; event < ladder.GetEventCount(); ++event) {
        const CLadderEvent& arrow = *ladder.Model().Event(event);
        ends.push_back(ladder.GetNodeLabel(arrow.origin) + " > " + ladder.GetNodeLabel(arrow.destination));
    }
    return ends;
}

TEST_F(CallViews, LadderArrowsFollowARemovedNodeAndANewName) {
    Sip(call_.Request("INVITE"));
    Sip(call_.Response("200 OK"), false);
    LoadAndPump();
    const QStringList once{"10.0.0.1 > 10.0.0.2", "10.0.0.2 > 10.0.0.1"};
    EXPECT_EQ(ArrowEnds(ladder_.Ladder()), once);

    // Without its node, the first address gets a new one, and the other node's number has changed.
    ladder_.ToolBar().RemoveNode("10.0.0.1");
    Pump();
    EXPECT_EQ(ArrowEnds(ladder_.Ladder()).mid(ladder_.Ladder().GetEventCount() - 2), once);

    preferences_.namingMap.AddEntry({.originalText = "10.0.0.2", .replacementText = "Bob"});
    preferences_.namingMap.ClearCaches();
    emit preferences_.namingMap.Changed();
    Pump();
    EXPECT_EQ(ArrowEnds(ladder_.Ladder()).mid(ladder_.Ladder().GetEventCount() - 2),
              (QStringList{"10.0.0.1 > Bob", "Bob > 10.0.0.1"}));
}

TEST_F(CallViews, LadderWithoutDiscoveryDrawsOnlyKnownNodes) {
    preferences_.ladderControl.autoDiscover = false;
    ladder_.OnInitialUpdate();
    AddCall(call_, 2);
    LoadAndPump();
    EXPECT_EQ(ladder_.Ladder().GetNodeCount(), 0);
    EXPECT_EQ(ladder_.Ladder().GetEventCount(), 0);
}

TEST_F(CallViews, CallListKeepsTheNewestCalls) {
    preferences_.memoryLimit.maxFrames = 2;
    calls_.OnInitialUpdate();
    for (const char* id : {"a@x", "b@x", "c@x"}) {
        Sip(SipDialog{.callId = id}.Request("INVITE"));
    }
    LoadAndPump();
    const CCallListModel& model = calls_.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.GetRowText(0, CCallListModel::CallNumber), "2");
    EXPECT_EQ(model.GetRowText(1, CCallListModel::CallNumber), "3");
    EXPECT_EQ(model.GetRowText(1, CCallListModel::CallId), "c@x");
    EXPECT_EQ(model.GetRowText(1, CCallListModel::CallingTo), "<sip:bob@example.com>");

    ScriptedPrompts prompts;
    prompts.WillAnswer(Answer::Yes);
    const std::filesystem::path csv = folder_ / "calls.csv";
    prompts.WillChooseFile(PathToQString(csv));
    calls_.SetDocumentTitle("capture.pcap");
    calls_.SaveAsCsv();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages[0].text, "The Call List contains 2 elements.\n\nContinue saving?");
    std::ifstream file(csv, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_THAT(text, testing::StartsWith("Call List for capture.pcap\r\n\r\n"
                                          "Call,Call/Session ID,Calling To,Calling From,Time\r\n2,b@x,"));

    // The rows outlive their frames.
    CFrameDatabase::Instance().CreateStore(kAll, kAll, kAll);
    CCallListModel fresh;
    fresh.Reset(2);
    fresh.AddCall(model.GetItem(0)->entry);
    fresh.UpdateItemCount();
    EXPECT_EQ(fresh.GetRowText(0, CCallListModel::CallId), kCallNotAvailable);
    EXPECT_EQ(fresh.GetRowText(0, CCallListModel::Time), "");
}

TEST_F(CallViews, CallWindowDrawsTheStreamAsTwoThickArrowsAndABand) {
    AddCall(call_, 5);
    LoadAndPump();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr);
    EXPECT_EQ(window.windowTitle().toStdString(), "Frame 1 : " + call_.callId);
    ASSERT_EQ(window.Tabs().count(), 2);
    EXPECT_EQ(window.Tabs().tabText(0), "Associated Call");
    EXPECT_EQ(window.Tabs().tabText(1), "Media");

    const LadderModel& ladder = window.SingleCall().Ladder().Model();
    ASSERT_EQ(ladder.EventCount(), 5);
    const CLadderEvent& start = *ladder.Event(3);
    const CLadderEvent& end = *ladder.Event(4);
    EXPECT_TRUE(start.thick && end.thick);
    EXPECT_EQ(start.color, QColor(0x00, 0xFF, 0x00).rgb());
    EXPECT_EQ(end.color, QColor(0xBF, 0x00, 0x00).rgb());
    EXPECT_THAT(ladder.PairsWithin(0, 5), ElementsAre(LadderEventPair{3, 4, QColor(0x4B, 0x4B, 0x4B)}));

    // The build marked the call's frames and selected its own.
    EXPECT_EQ(frameList_.GetEntry(frameList_.GetSelectedRow())->GetFrameNumber(), 0U);
    EXPECT_TRUE(frameList_.HasMarkedFrames());
}

TEST_F(CallViews, CallWithoutMediaHasOnlyTheLadder) {
    Sip(call_.Request("INVITE"));
    LoadAndPump();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr);
    EXPECT_EQ(window.Tabs().count(), 1);
}

TEST_F(CallViews, TitleTellsOfFramesThatLeftTheList) {
    AddCall(call_, 2);
    Load();
    CAssociatedCallDlg window({0}, nullptr, {}, nullptr);
    EXPECT_EQ(window.windowTitle().toStdString(), "Unknown (Partial) : " + call_.callId);
}

TEST_F(CallViews, MergeMenuOffersTheOtherWindows) {
    const SipDialog other{.callId = "other@x"};
    AddCall(call_, 2);
    const FrameNumber second = Sip(other.Request("INVITE"));
    LoadAndPump();
    CCallWindows windows(nullptr, &frameList_, {});
    CAssociatedCallDlg& first = windows.ShowAssociatedCall({0});
    CAssociatedCallDlg& next = windows.ShowAssociatedCall({second});
    EXPECT_EQ(&windows.ShowAssociatedCall({0}), &first);

    QMenu& menu = first.SingleCall().MergeMenu();
    emit menu.aboutToShow();
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Remove Merged Frames");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), next.SingleCall().GetTitle());

    const int before = first.SingleCall().Ladder().GetEventCount();
    items[2]->trigger();
    EXPECT_FALSE(first.SingleCall().MergeCall(next.SingleCall()));
    EXPECT_THAT(first.SingleCall().GetMergedCalls(), testing::SizeIs(1));
    EXPECT_EQ(first.SingleCall().Ladder().GetEventCount(), before + 1);
    EXPECT_THAT(first.windowTitle().toStdString(), HasSubstr(" : Merged with "));

    first.SingleCall().RemoveMergedFrames();
    EXPECT_EQ(first.SingleCall().Ladder().GetEventCount(), before);
    EXPECT_EQ(first.windowTitle(), first.SingleCall().GetTitle());
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

class MediaTab : public CallWindowFixture {
protected:
    // Three streams: one each way, and a second one to Alice from another port.
    void SetUpThreeStreams() {
        Sip(call_.Request("INVITE", AudioSdp(alice_)));
        Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_)), false);
        AddVoice(bob_, alice_, 5, {.ssrc = 11});
        AddVoice(alice_, bob_, 5, {.ssrc = 22});
        AddVoice(bob_.WithPort(5002), alice_, 5, {.ssrc = 33});
        LoadAndPump();
    }

    static std::string FirstLoggedSsrc(const std::filesystem::path& log) {
        std::ifstream file(log, std::ios::binary);
        std::string line;
        std::getline(file, line);
        std::getline(file, line);
        std::istringstream fields(line);
        std::string field;
        for (int column = 0; column < 3; ++column) {
            std::getline(fields, field, ',');
        }
        return field;
    }
};

TEST_F(MediaTab, BuildsWhenShownAndLogsFollowTheirStreams) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.resize(900, 600);
    EXPECT_EQ(window.Media().GetBuild(), nullptr);
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    ASSERT_NE(window.Media().GetBuild(), nullptr);
    CStreamGraphsDlg& pane = window.Media().Pane();
    ASSERT_EQ(pane.GetPanels().size(), 3U);
    ASSERT_EQ(pane.WaveformPage().GetGraphs().size(), 3U);
    EXPECT_TRUE(pane.WaveformPage().GetGraph(0)->IsMapped());
    EXPECT_EQ(pane.WaveformPage().GetLabels()[0], "10.0.0.2 (5000)  =>  10.0.0.1 (4000)");

    CStreamGraphWnd* second = pane.WaveformPage().GetGraph(1);
    second->findChild<QAction*>("moveGraphUp")->trigger();
    ASSERT_EQ(pane.WaveformPage().GetGraph(0), second);
    EXPECT_EQ(pane.IvdPage().GetGraph(0)->GetStreamKey(), second->GetStreamKey());
    EXPECT_EQ(pane.GetPanels()[0], pane.FindPanel(second->GetStreamKey()));

    ScriptedPrompts prompts;
    const std::filesystem::path log = folder_ / "stream.csv";
    prompts.WillChooseFile(PathToQString(log));
    pane.WaveformPage().GetGraph(0)->findChild<QAction*>("saveToCsvLogFile")->trigger();
    EXPECT_EQ(FirstLoggedSsrc(log), "22");
}

// The Jitter button edits this stream's settings alone, and the legend lists the colours of the states.
TEST_F(MediaTab, TheJitterButtonEditsTheStreamAndTheLegendShowsTheStates) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphWnd* graph = window.Media().Pane().WaveformPage().GetGraph(0);
    ASSERT_NE(graph, nullptr);
    // The graph draws its buttons itself and reports a click by the button's id.
    auto* control = graph->findChild<CJwGraphCtrl*>();
    ASSERT_NE(control, nullptr);
    const JitterBufferType global = thePreferences().jitterBuffer.model.type;
    const ModalScript script("Jitter : ", [](QDialog& dialog) {
        auto* type = dialog.findChild<QComboBox*>("JitterBufferType");
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(static_cast<int>(JitterBufferType::None));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    emit control->ControlButtonCllicked(static_cast<int>(StreamButton::Jitter));
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(window.Media().FindStream(graph->GetStreamKey())->settings.model.type, JitterBufferType::None);
    EXPECT_EQ(thePreferences().jitterBuffer.model.type, global);

    graph->findChild<QAction*>("showWaveFormLegend")->trigger();
    QDialog* legend = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
            legend = dialog;
        }
    }
    ASSERT_NE(legend, nullptr);
    EXPECT_FALSE(legend->isModal());
    legend->close();
}

TEST_F(MediaTab, RequestsWaitForTheTab) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.RequestMediaBuild(0);
    QApplication::processEvents();
    EXPECT_EQ(window.Media().GetBuild(), nullptr);
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    ASSERT_NE(window.Media().GetBuild(), nullptr);
    const std::filesystem::path first = window.Media().GetBuild()->GetStreams()[0].pcmFile;
    const std::filesystem::path third = window.Media().GetBuild()->GetStreams()[2].pcmFile;

    // One stream again: the others keep their files.
    window.RequestMediaBuild(window.Media().GetBuild()->GetStreams()[2].GetKey());
    QApplication::processEvents();
    EXPECT_EQ(window.Media().GetBuild()->GetStreams()[0].pcmFile, first);
    EXPECT_NE(window.Media().GetBuild()->GetStreams()[2].pcmFile, third);
    EXPECT_FALSE(std::filesystem::exists(third));

    // Help follows the page.
    ScriptedPrompts prompts;
    window.ShowContextHelp();
    ASSERT_EQ(prompts.helpRequests.size(), 1U);
    EXPECT_EQ(prompts.helpRequests[0].context, 39);
}

}  // namespace
}  // namespace tamsor::test

#include <QPainter>
#include <QPrinter>
#include <regex>

#include "app/calls/ladder/ladder_commands.h"
#include "app/views/common/list_printing.h"

namespace tamsor::test {
namespace {

// Pages of a PDF that a job wrote.
int CountPdfPages(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::regex page("/Type /Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

template <class Print>
int PrintToPdf(const std::filesystem::path& path, Print print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PathToQString(path));
    QPainter painter(&printer);
    const PrintSection section{painter, printer, "capture.pcap"};
    const int pages = print(section);
    painter.end();
    return pages;
}

TEST_F(MediaTab, PrintsOnePageForEachStreamAndTheLadderInPages) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.resize(900, 600);
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    const std::filesystem::path media = folder_ / "media.pdf";
    PrintToPdf(media, [&](const PrintSection& section) {
        window.Media().PrintPages(section);
        return 0;
    });
    EXPECT_EQ(CountPdfPages(media), 3);

    const std::filesystem::path ladder = folder_ / "ladder.pdf";
    const int pages = PrintToPdf(ladder, [&](const PrintSection& section) {
        return PrintLadderPages(section, window.SingleCall().Ladder());
    });
    EXPECT_GE(pages, 1);
    EXPECT_EQ(CountPdfPages(ladder), pages);
}

}  // namespace
}  // namespace tamsor::test

#include <QComboBox>

namespace tamsor::test {
namespace {

TEST(NodeToolBar, RemovalRenumbersTheNodesAndTheListByExactLabel) {
    const CTsqPreferenceManager preferences;
    COrlLadderCtrl ladder;
    CNodeToolBar toolBar(ladder, nullptr);
    for (const char* label : {"10.0.0.1", "10.0.0.10", "10.0.0.2"}) {
        toolBar.GetNode(label);
    }
    toolBar.RemoveNode("10.0.0.1");
    EXPECT_EQ(toolBar.Nodes().Find("10.0.0.1"), -1);
    EXPECT_EQ(toolBar.Nodes().Find("10.0.0.2"), ladder.GetNodeNode("10.0.0.2"));
    EXPECT_EQ(toolBar.Nodes().Find("10.0.0.10"), ladder.GetNodeNode("10.0.0.10"));
    EXPECT_EQ(toolBar.Combo().count(), 2);
    EXPECT_EQ(toolBar.Combo().findText("10.0.0.10", Qt::MatchExactly), 0);
    // A new frame of a remaining address lands on its node.
    EXPECT_EQ(toolBar.GetNode("10.0.0.2", false), ladder.GetNodeNode("10.0.0.2"));
    EXPECT_EQ(toolBar.GetNode("10.0.0.3", false), -1);
    toolBar.RemoveAllNodes();
    EXPECT_EQ(ladder.GetNodeCount(), 0);
    EXPECT_EQ(toolBar.Combo().count(), 0);
}

TEST(NodeToolBar, CtrlDeleteRemovesTheNodeOfTheListWhereverTheOwnerHasTheFocus) {
    const CTsqPreferenceManager preferences;
    QWidget owner;
    auto* ladder = new COrlLadderCtrl(&owner);
    auto* toolBar = new CNodeToolBar(*ladder, &owner);
    auto* layout = new QVBoxLayout(&owner);
    layout->addWidget(toolBar);
    layout->addWidget(ladder);
    for (const char* label : {"10.0.0.1", "10.0.0.2"}) {
        toolBar->GetNode(label);
    }
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    toolBar->Combo().setCurrentIndex(toolBar->Combo().findText("10.0.0.2"));
    ladder->setFocus();
    QTest::keyClick(ladder, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(toolBar->Nodes().Find("10.0.0.2"), -1);
    EXPECT_EQ(ladder->GetNodeCount(), 1);
    // A name that is not a node leaves the key without a command.
    toolBar->Combo().setEditText("10.9.9.9");
    EXPECT_FALSE(toolBar->removeNode->isEnabled());
    QTest::keyClick(ladder, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ladder->GetNodeCount(), 1);
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

TEST_F(CallViews, WindowsCascadeAndSelectingACallMarksItsFrames) {
    AddCall(call_, 2);
    LoadAndPump();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    const QRect area(100, 200, 1000, 800);
    window.CascadeAndShow(0, true, area);
    EXPECT_EQ(window.pos(), QPoint(100, 200));
    window.CascadeAndShow(2, true, area);
    const QPoint second = window.pos();
    EXPECT_GT(second.x(), 100);
    EXPECT_EQ(second.x() - 100, second.y() - 200);
    window.CascadeAndShow(-1, false, area);
    EXPECT_EQ(window.pos(), second);

    frameList_.ClearMarks();
    frameList_.SelectRow(4, {});
    const std::size_t selectedOnly = frameList_.GetMarkedFrames().size();
    calls_.SelectCall(0);
    // The call's three messages and its two packets.
    EXPECT_EQ(frameList_.GetMarkedFrames().size(), 5U);
    EXPECT_EQ(selectedOnly, 1U);
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

TEST_F(CallViews, CallListSummaryHasNoPageWithoutCalls) {
    const std::filesystem::path pdf = folder_ / "summary.pdf";
    EXPECT_EQ(PrintToPdf(pdf,
                         [&](PrintSection section) {
                             section.countOnly = true;
                             return calls_.PrintSummary(section);
                         }),
              0);
    AddCall(call_, 1);
    LoadAndPump();
    EXPECT_EQ(PrintToPdf(pdf, [&](const PrintSection& section) { return calls_.PrintSummary(section); }), 1);
}

// A topic that is missing falls back to the contents, which helps no one.
TEST(CallWindowHelp, EveryWindowHasItsOwnTopic) {
    const CHelpCatalogue catalogue;
    for (const int topic : {CLadderView::kHelpTopic, CCallListView::kHelpTopic, CSingleCallDlg::kHelpTopic,
                            CMediaPage::kHelpTopic, CEchoMeasurementDlg::kHelpTopic}) {
        EXPECT_EQ(catalogue.Find(topic)->context, topic);
    }
}

}  // namespace
}  // namespace tamsor::test
