#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <fstream>
#include <set>
#include <sstream>

#include "app/calls/ladder/ladder_preferences.h"
#include "app/calls/ladder/node_tool_bar.h"
#include "app/calls/media/echo_measurement_dlg.h"
#include "app/calls/media/stream_graph_wnd.h"
#include "app/calls/media/stream_graphs_dlg.h"
#include "app/calls/media/stream_metrics_dlg.h"
#include "app/calls/window/associated_call_dlg.h"
#include "app/calls/window/call_windows.h"
#include "app/calls/window/media_page.h"
#include "app/settings/dialogs/preferences_sheet.h"
#include "app/settings/dialogs/settings_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/print_job.h"
#include "app/widgets/help_catalogue.h"
#include "app/widgets/qt_conversions.h"
#include "controls/graph/jw_graph_ctrl.h"
#include "controls/ladder/ladder_layout.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "tests/app/calls/call_window_fixture.h"
#include "tests/support/qt/modal_script.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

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
        picture.push_back(QString("event %1 %2 %3")
                              .arg(ladder.GetEventLabel(event))
                              .arg(arrow.origin)
                              .arg(arrow.destination));
    }
    return picture;
}

TEST_F(CallViews, LadderClearedForASecondLoadLooksAsAfterTheFirst) {
    AddCall(call_, 2);
    Sip(call_.Request("BYE"));
    LoadAndPump();
    const QStringList first = LadderPicture(ladder_);
    ASSERT_EQ(ladder_.Ladder().GetNodeCount(), 2);
    ASSERT_TRUE(first.contains("event SIP->INVITE 0 1"));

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

TEST_F(CallViews, LadderReadsTheTextsOfArrowsWhoseFramesSoonLeaveMemoryAndOnlyThose) {
    // The ladder reads an arrow's text from the store when it is shown, as long as the store keeps this
    // many frames more than it holds; the texts of older frames are read before they can go.
    constexpr std::uint32_t kHeadroom = 1 << 19;
    constexpr std::uint32_t kFramesOverHeadroom = 3;
    const QStringList texts{"SIP->INVITE", "SIP->180 Ringing", "SIP->200 OK", "SIP->ACK",
                            "SIP->INFO",   "SIP->200 OK",      "SIP->BYE",    "SIP->200 OK"};
    Sip(call_.Request("INVITE"));
    Sip(call_.Response("180 Ringing"), false);
    Sip(call_.Response("200 OK"), false);
    Sip(call_.Request("ACK"));
    Sip(call_.Request("INFO"));
    Sip(call_.Response("200 OK", "INFO"), false);
    Sip(call_.Request("BYE"));
    Sip(call_.Response("200 OK", "BYE"), false);
    const std::uint32_t room = kHeadroom + kFramesOverHeadroom;
    Load({room, room});
    Pump();
    const COrlLadderCtrl& ladder = ladder_.Ladder();
    ASSERT_EQ(ladder.GetEventCount(), texts.size());
    // Frames from the sixth on leave memory only once the headroom's frames have come after the eighth.
    const auto written = [&ladder](int event) {
        return ladder.Model().Event(event)->labelKey == kNoLabelKey;
    };
    const int due = static_cast<int>(texts.size() - kFramesOverHeadroom);
    for (int event = 0; event < ladder.GetEventCount(); ++event) {
        EXPECT_EQ(written(event), event < due) << event;
    }

    // Another slice reads no text that is not yet due, whatever the store's filling.
    Pump();
    for (int event = due; event < texts.size(); ++event) {
        EXPECT_FALSE(written(event)) << event;
    }
    EXPECT_EQ(EventLabels(ladder).mid(0, texts.size()), texts);
}

// The nodes from left to right, a hatched one marked so, and the combo's items.
QStringList NodesAndItems(const CLadderView& view) {
    const COrlLadderCtrl& ladder = view.Ladder();
    QStringList picture;
    for (int position = 0; position < ladder.GetNodeCount(); ++position) {
        const int node = ladder.Model().NodeAt(position);
        const bool hatched = ladder.GetNodeType(node) == LadderNodeType::Hatched;
        picture.push_back("node " + ladder.GetNodeLabel(node) + (hatched ? " hatched" : ""));
    }
    for (int item = 0; item < view.ToolBar().Combo().count(); ++item) {
        picture.push_back("item " + view.ToolBar().Combo().itemText(item));
    }
    return picture;
}

TEST_F(CallViews, LadderNodesFoundByAddressJoinAsTheirNamesDoInOneSliceOrMany) {
    // Two addresses under one name share a node; an address the user made a node of keeps it.
    preferences_.namingMap.AddEntry({.originalText = "10.0.0.1", .replacementText = "Gateway"});
    preferences_.namingMap.AddEntry({.originalText = "10.0.0.3", .replacementText = "Gateway"});
    preferences_.namingMap.ClearCaches();
    emit preferences_.namingMap.Changed();
    ladder_.ToolBar().GetNode("10.0.0.2");
    const Host gatewayA("10.0.0.1", 5060);
    const Host gatewayB("10.0.0.3", 5060);
    const Host user("10.0.0.2", 5060);
    const Host other("10.0.0.4", 5060);
    const std::pair<Host, Host> legs[] = {
        {gatewayA, user}, {gatewayB, user}, {other, gatewayB}, {user, other}};
    for (const auto& [from, to] : legs) {
        Add(UdpFrame(from, to, SipDialog{}.Request("INVITE")));
    }
    Load();
    const QStringList arrows{"Gateway > 10.0.0.2", "Gateway > 10.0.0.2", "10.0.0.4 > Gateway",
                             "10.0.0.2 > 10.0.0.4"};
    const QStringList nodes{"node 10.0.0.2", "node Gateway hatched", "node 10.0.0.4",
                            "item 10.0.0.2", "item Gateway",         "item 10.0.0.4"};

    // All rows in one slice.
    Pump();
    EXPECT_EQ(ArrowEnds(ladder_.Ladder()), arrows);
    EXPECT_EQ(NodesAndItems(ladder_), nodes);

    // Each row a slice of its own, after a clear.
    ladder_.OnInitialUpdate();
    ladder_.ToolBar().GetNode("10.0.0.2");
    const FrameRange frames = GetStoredFrames();
    for (FrameNumber number = frames.first; number != frames.end; ++number) {
        const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
        frame->layer->Visit([&](const CDecodeNode& node) {
            ladder_.AddFrameEvent(frameList_.AddFrame(number, node, {}), frame->layer, node);
            return VisitResult::Continue;
        });
        ladder_.ShowNewEvents();
    }
    EXPECT_EQ(ArrowEnds(ladder_.Ladder()), arrows);
    EXPECT_EQ(NodesAndItems(ladder_), nodes);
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

// Captured text in the title, as the window system receives it: a NUL no longer cuts it and "[*]" stays.
TEST_F(CallViews, CallWindowTitleShowsCapturedTextWhole) {
    const std::string callId("a[*]b\0c@x", 9);
    Sip(SipDialog{.callId = callId}.Request("INVITE"));
    LoadAndPump();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr);
    window.show();
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->title(), "Frame 1 : a[*]b\\x00c@x");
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

    // The dots of the addresses are no extension: both logs propose a name ending in ".csv".
    const std::filesystem::path summary = folder_ / "summary.csv";
    prompts.WillChooseFile(PathToQString(summary));
    pane.GetPanels()[0]->SaveSummaryLog();
    ASSERT_EQ(prompts.fileRequests.size(), 2U);
    for (const FileRequest& request : prompts.fileRequests) {
        EXPECT_THAT(request.fileName.toStdString(),
                    testing::MatchesRegex(".* Log 10.0.0.. .*  to  10.0.0.*_.*\\.csv"));
    }
    EXPECT_THAT(
        test::ReadFile(summary),
        testing::StartsWith(pane.GetPanels()[0]->GetTitleText().toStdString() + "\r\n\r\nMetric,Value\r\n"));
}

// With PCM shown in the dialog, a typed "x.wav" still writes a WAV file, as Python's wave module reads it.
TEST_F(MediaTab, ATypedWavNameSavesAWavWhateverTypeIsShown) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphWnd* graph = window.Media().Pane().WaveformPage().GetGraph(0);
    ASSERT_TRUE(graph && graph->IsMapped());
    ScriptedPrompts prompts;
    const std::filesystem::path wav = folder_ / "x.wav";
    prompts.WillChoose({.paths = {PathToQString(wav)}, .filterIndex = 1});
    emit graph->findChild<CJwGraphCtrl*>()->ControlButtonCllicked(static_cast<int>(StreamButton::Save));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.wav.pcm"));
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, wave\n"
                             "w = wave.open(sys.argv[1])\n"
                             "print(w.getnchannels(), w.getframerate(), w.getsampwidth(), w.getnframes())",
                             PathToQString(wav)});
    python.waitForFinished();
    const std::size_t samples = graph->GetVoice().size() / 2;
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "1 8000 2 " + std::to_string(samples));
}

// Every stream asks the same missing device, and the user hears of it once.
TEST_F(MediaTab, PlayAllWithoutASoundDeviceSaysSoOnce) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphWnd* graph = window.Media().Pane().WaveformPage().GetGraph(0);
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(window.Media().Pane().WaveformPage().GetGraphs().size(), 3U);
    ScriptedPrompts prompts;
    emit graph->findChild<CJwGraphCtrl*>()->ControlButtonCllicked(static_cast<int>(StreamButton::PlayAll));
    if (graph->IsPlaying()) {
        GTEST_SKIP() << "this machine has a sound device";
    }
    EXPECT_THAT(prompts.TakeTexts(), ElementsAre("Unable to open sound device for playback!!!"));
}

// At the call window's own size and at its smallest, every text of the Media tab is read whole: the
// names and values of the metrics, and the labels of the graphs' buttons. With TAMSOR_DIALOG_SHOTS
// naming a folder, both tabs are saved there at both sizes.
TEST_F(MediaTab, EveryNameValueAndButtonIsWholeAtTheDefaultAndSmallestSize) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.show();
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphsDlg& pane = window.Media().Pane();
    const QString shots = qEnvironmentVariable("TAMSOR_DIALOG_SHOTS");
    for (const auto& [size, name] :
         {std::pair(window.size(), "default"), std::pair(window.minimumSizeHint(), "smallest")}) {
        window.resize(size);
        QApplication::processEvents();
        for (int page = 0; page < pane.Sheet().count(); ++page) {
            pane.Sheet().setCurrentIndex(page);
            QApplication::processEvents();
            const std::string where = std::string(name) + " " + pane.Sheet().tabText(page).toStdString();
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                window.grab().save(
                    QDir(shots).filePath(QString("media-%1-%2.png").arg(name, pane.Sheet().tabText(page))));
            }
            for (const CStreamMetricsDlg* panel : pane.GetPanels()) {
                // A metrics title is whole, or ends in an ellipsis and is told whole by its tip.
                const auto* heading = panel->findChild<QLabel*>();
                ASSERT_NE(heading, nullptr);
                EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()),
                          heading->contentsRect().width())
                    << where;
                if (heading->text() != panel->GetTitleText()) {
                    EXPECT_TRUE(heading->text().endsWith(QChar(0x2026))) << where;
                    EXPECT_EQ(heading->toolTip(), panel->GetTitleText()) << where;
                }
                auto* list = panel->findChild<QTableWidget*>();
                ASSERT_NE(list, nullptr);
                // As wide as the list itself finds its cells need, which is what it elides below.
                const int widths[] = {list->columnWidth(0), list->columnWidth(1)};
                for (int column = 0; column < 2; ++column) {
                    list->resizeColumnToContents(column);
                    EXPECT_LE(list->columnWidth(column), widths[column]) << where << " column " << column;
                }
                list->setColumnWidth(0, widths[0]);
                list->setColumnWidth(1, widths[1]);
                EXPECT_LE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width() + 1)
                    << where;
            }
            // A graph's title is whole, or ends in an ellipsis and is told whole by its tip; the key
            // of a histogram shows all its entries whole, and the page shows a whole graph.
            CStreamGraphPage& shown = pane.Sheet().currentIndex() == 0 ? pane.IvdPage() : pane.WaveformPage();
            EXPECT_LE(shown.TallestGraph(), shown.height()) << where;
            for (const CStreamGraphWnd* graph : shown.GetGraphs()) {
                const auto* title = graph->findChild<QLabel*>();
                ASSERT_NE(title, nullptr);
                EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()),
                          title->contentsRect().width())
                    << where;
                if (title->text() != graph->GetLabelText()) {
                    EXPECT_TRUE(title->text().endsWith(QChar(0x2026)))
                        << where << " " << title->text().toStdString();
                    EXPECT_EQ(title->toolTip(), graph->GetLabelText()) << where;
                }
                const GraphLayout& layout = graph->findChild<CJwGraphCtrl*>()->Layout();
                const auto keyed =
                    std::ranges::count_if(graph->findChild<CJwGraphCtrl*>()->Model().sets,
                                          [](const auto& set) { return !set.keyText.isEmpty(); });
                EXPECT_EQ(std::ssize(layout.keyRows), keyed) << where;
                for (const GraphKeyRow& row : layout.keyRows) {
                    EXPECT_LE(row.topLeft.y() + layout.keyRowHeight, layout.bounds.bottom) << where;
                }
            }
            for (const CStreamGraphWnd* graph : pane.WaveformPage().GetGraphs()) {
                const auto* control = graph->findChild<CJwGraphCtrl*>();
                ASSERT_NE(control, nullptr);
                const GraphLayout& layout = control->Layout();
                const QFontMetrics metrics(layout.buttonFont);
                ASSERT_EQ(layout.buttons.size(), control->Model().buttons.size());
                for (std::size_t at = 0; at < layout.buttons.size(); ++at) {
                    const Box& box = layout.buttons[at];
                    const QString& label = control->Model().buttons[at].label;
                    EXPECT_LE(metrics.horizontalAdvance(label), box.Width())
                        << where << " " << label.toStdString();
                    EXPECT_GE(box.left, layout.bounds.left) << where << " " << label.toStdString();
                    EXPECT_LE(box.right, layout.bounds.right) << where << " " << label.toStdString();
                }
            }
        }
    }
}

// At 673 by 168 one or two streams scroll as more do rather than squeeze their graphs: each graph shows
// its whole key without overlaps, its buttons, and a plot two lines of text high, so that its top, middle
// and bottom tic labels stand apart; the metrics column keeps in step with the rows, and the last row
// scrolls into view whole. With TAMSOR_DIALOG_SHOTS naming a folder, each page is saved there.
TEST_F(MediaTab, OneOrTwoStreamsScrollRatherThanSqueezeTheirGraphsAtASmallSize) {
    AddCall(call_, 5);
    const SipDialog two{.callId = "two@example.com"};
    const Host carol("10.0.0.3", 6000);
    const Host dave("10.0.0.4", 7000);
    const FrameNumber second = Sip(two.Request("INVITE", AudioSdp(carol)));
    Sip(two.Response("200 OK", "INVITE", AudioSdp(dave)), false);
    AddVoice(dave, carol, 5, {.ssrc = 44});
    AddVoice(carol, dave, 5, {.ssrc = 55});
    LoadAndPump();
    const QString shots = qEnvironmentVariable("TAMSOR_DIALOG_SHOTS");

    for (const auto& [call, streams] : {std::pair(FrameNumber{0}, 1U), std::pair(second, 2U)}) {
        CAssociatedCallDlg window({call}, &frameList_, {}, nullptr, [] { return nullptr; });
        window.show();
        window.resize(673, 168);
        window.Tabs().setCurrentWidget(&window.Media());
        QApplication::processEvents();
        CStreamGraphsDlg& pane = window.Media().Pane();
        ASSERT_EQ(pane.GetPanels().size(), streams);
        for (int tab = 0; tab < pane.Sheet().count(); ++tab) {
            pane.Sheet().setCurrentIndex(tab);
            QApplication::processEvents();
            CStreamGraphPage& page = tab == 0 ? pane.IvdPage() : pane.WaveformPage();
            const std::string where = std::to_string(streams) + " " + pane.Sheet().tabText(tab).toStdString();
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                window.grab().save(QDir(shots).filePath(
                    QString("media-small-%1-%2.png").arg(streams).arg(pane.Sheet().tabText(tab))));
            }
            ASSERT_EQ(page.GetGraphs().size(), streams);
            for (const CStreamGraphWnd* graph : page.GetGraphs()) {
                const auto* control = graph->findChild<CJwGraphCtrl*>();
                const GraphLayout& layout = control->Layout();
                EXPECT_GE(layout.plot.Height(), 2 * layout.textHeight) << where;
                const auto keyed = std::ranges::count_if(
                    control->Model().sets, [](const auto& set) { return !set.keyText.isEmpty(); });
                EXPECT_EQ(std::ssize(layout.keyRows), keyed) << where;
                for (std::size_t row = 0; row < layout.keyRows.size(); ++row) {
                    const QPoint at = layout.keyRows[row].topLeft;
                    EXPECT_LE(at.y() + layout.keyRowHeight, layout.bounds.bottom) << where;
                    EXPECT_LE(
                        at.x() + QFontMetrics(layout.keyFont).horizontalAdvance(layout.keyRows[row].text),
                        layout.plot.left)
                        << where;
                    if (row > 0) {
                        EXPECT_GE(at.y(), layout.keyRows[row - 1].topLeft.y() + layout.keyRowHeight) << where;
                    }
                }
                for (const Box& button : layout.buttons) {
                    EXPECT_GE(button.top, layout.plot.bottom) << where;
                    EXPECT_LE(button.bottom, layout.bounds.bottom) << where;
                }
            }
            // The rows lie where the page scrolls them, and the metrics column lies beside them.
            const auto inStep = [&] {
                for (std::size_t row = 0; row < streams; ++row) {
                    const QWidget* graph = page.GetGraphs()[row];
                    const QWidget* panel = pane.GetPanels()[row];
                    EXPECT_EQ(panel->height(), graph->height()) << where << " row " << row;
                    EXPECT_EQ(panel->y() - pane.GetPanels()[0]->y(), graph->y() - page.GetGraphs()[0]->y())
                        << where << " row " << row;
                }
            };
            inStep();
            auto* bar = page.findChild<QScrollBar*>();
            ASSERT_NE(bar, nullptr);
            const CStreamGraphWnd* last = page.GetGraphs().back();
            const int extent = last->y() + last->height() - page.GetGraphs().front()->y();
            EXPECT_EQ(bar->isVisible(), extent > page.height()) << where;
            bar->setValue(bar->maximum());
            QApplication::processEvents();
            EXPECT_GE(last->y(), 0) << where;
            EXPECT_LE(last->y() + last->height(), page.height()) << where;
            inStep();
            bar->setValue(0);
        }
    }
}

// A page that was hidden while the other one scrolled, or while the window changed its size, comes up
// beside the metrics column: each metrics panel lies at the height of its stream's graph and is as tall.
TEST_F(MediaTab, TheOtherPageShowsItsRowsBesideTheMetricsColumn) {
    Sip(call_.Request("INVITE", AudioSdp(alice_)));
    Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_)), false);
    AddVoice(bob_, alice_, 5, {.ssrc = 44});
    AddVoice(alice_, bob_, 5, {.ssrc = 55});
    LoadAndPump();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.show();
    window.resize(673, 168);
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphsDlg& pane = window.Media().Pane();
    ASSERT_EQ(pane.GetPanels().size(), 2U);
    const auto beside = [&](const CStreamGraphPage& page, const std::string& where) {
        for (std::size_t row = 0; row < pane.GetPanels().size(); ++row) {
            const QWidget* graph = page.GetGraphs()[row];
            const QWidget* panel = pane.GetPanels()[row];
            EXPECT_EQ(panel->y(), graph->y()) << where << " row " << row;
            EXPECT_EQ(panel->height(), graph->height()) << where << " row " << row;
        }
    };
    for (const int first : {0, 1}) {
        const int second = 1 - first;
        pane.Sheet().setCurrentIndex(first);
        QApplication::processEvents();
        auto& page = static_cast<CStreamGraphPage&>(*pane.Sheet().widget(first));
        auto* bar = page.findChild<QScrollBar*>();
        ASSERT_TRUE(bar && bar->isVisible() && bar->maximum() > 0) << first;
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        beside(page, "scrolled " + std::to_string(first));
        pane.Sheet().setCurrentIndex(second);
        QApplication::processEvents();
        beside(static_cast<CStreamGraphPage&>(*pane.Sheet().widget(second)),
               "shown after " + std::to_string(first));
    }
    // The window grows while the waveform shows: the rows and the column share the new height.
    pane.Sheet().setCurrentWidget(&pane.WaveformPage());
    window.resize(1100, 700);
    QApplication::processEvents();
    beside(pane.WaveformPage(), "grown");
    EXPECT_GT(pane.GetPanels()[0]->height(), 300);
    pane.Sheet().setCurrentWidget(&pane.IvdPage());
    QApplication::processEvents();
    beside(pane.IvdPage(), "grown, then SQS");
}

// The metrics column asks for the room its longest name and value need, as the call window's least width
// does, whatever size the window had before: the values' column stretches over what is left, which is no
// need of its own.
TEST_F(MediaTab, TheLeastWidthOfTheMetricsDoesNotGrowWithTheWindow) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.show();
    window.resize(window.minimumSizeHint());
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    const CStreamMetricsDlg& panel = *window.Media().Pane().GetPanels()[0];
    const QTableWidget& list = panel.List();
    int widest[2] = {};
    for (int row = 0; row < list.rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            widest[column] = std::max(widest[column],
                                      list.fontMetrics().horizontalAdvance(list.item(row, column)->text()));
        }
    }
    const int needed = panel.NeededWidth();
    EXPECT_GE(needed, widest[0] + widest[1]);
    const QSize least = window.minimumSizeHint();
    window.resize(1400, 900);
    QApplication::processEvents();
    window.resize(least);
    QApplication::processEvents();
    EXPECT_EQ(panel.NeededWidth(), needed);
    EXPECT_EQ(window.minimumSizeHint(), least);
}

// Jitter is shown as measured, in ticks of the stream's clock; the tip of both its rows says so, with the
// milliseconds at the 8000 Hz of G.711 (one tick is 1/8 ms), and no other row has a tip.
TEST_F(MediaTab, TheJitterRowsTellTheirUnitInATip) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    const QTableWidget& list = window.Media().Pane().GetPanels()[0]->List();
    QStringList tipped;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString metric = list.item(row, 0)->text();
        const QString tip = list.item(row, 1)->toolTip();
        EXPECT_EQ(list.item(row, 0)->toolTip(), tip) << metric.toStdString();
        if (tip.isEmpty()) {
            continue;
        }
        tipped.push_back(metric);
        const int units = list.item(row, 1)->text().toInt();
        EXPECT_THAT(tip.toStdString(), HasSubstr("RTP timestamp units")) << metric.toStdString();
        EXPECT_THAT(tip.toStdString(),
                    HasSubstr(QString(" %1 ms at 8000 Hz.").arg(units / 8.0).toStdString()))
            << metric.toStdString();
    }
    EXPECT_EQ(tipped, (QStringList{"Jitter", "Maximum Jitter"}));
}

// The metrics panel offers the graphs' menu, with what concerns only a graph shown and disabled.
TEST_F(MediaTab, TheMetricsMenuShowsTheGraphsCommandsDisabled) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphsDlg& pane = window.Media().Pane();
    const auto menuOf = [](QWidget& view) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&view, &request);
        std::vector<std::pair<std::string, bool>> items;
        const QList<QMenu*> menus = view.findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
        if (!menus.isEmpty()) {
            for (const QAction* action : menus.back()->actions()) {
                items.emplace_back(action->isSeparator() ? "-" : action->text().toStdString(),
                                   action->isEnabled());
            }
            menus.back()->close();
        }
        return items;
    };
    const auto panel = menuOf(*pane.GetPanels()[0]);
    const auto graph = menuOf(*pane.WaveformPage().GetGraph(0));
    ASSERT_FALSE(panel.empty());
    std::vector<std::string> panelTexts;
    std::vector<std::string> graphTexts;
    std::vector<std::string> disabled;
    for (const auto& [text, enabled] : panel) {
        panelTexts.push_back(text);
        if (!enabled && text != "-") {
            disabled.push_back(text);
        }
    }
    for (const auto& item : graph) {
        graphTexts.push_back(item.first);
    }
    EXPECT_EQ(panelTexts, graphTexts) << "one menu for the graphs and their metrics";
    EXPECT_THAT(disabled,
                testing::ElementsAre("Zoom In", "Clear Zoom", "Show Jitter Over Time",
                                     "Show Wave Form Legend", "Show Time Scale", "Resize Graphs",
                                     "Move Graph Up", "Move Graph Down", "Measure Echo", "Copy Cell"));
}

// Save asks about the file that the chosen type really writes while the user can still pick another
// name: No keeps the old file and lets the user choose again, Yes replaces it.
TEST_F(MediaTab, SavingAStreamAsksAboutReplacingAFileBeforeTheNameIsTaken) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.Tabs().setCurrentWidget(&window.Media());
    QApplication::processEvents();
    CStreamGraphWnd* graph = window.Media().Pane().WaveformPage().GetGraph(0);
    ASSERT_NE(graph, nullptr);
    const std::filesystem::path kept = folder_ / "voice.pcm";
    std::ofstream(kept) << "kept";
    const auto size = [](const std::filesystem::path& path) {
        return std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
    };

    ScriptedPrompts prompts;
    prompts.WillChooseFile(PathToQString(folder_ / "voice"));
    prompts.WillAnswer(Answer::No);
    prompts.WillChooseFile(PathToQString(folder_ / "other"));
    graph->SaveStream();
    EXPECT_EQ(prompts.TakeTexts(), std::vector<std::string>{PathToQString(kept).toStdString() +
                                                            " already exists.\nDo you want to replace it?"});
    EXPECT_EQ(prompts.fileRequests.size(), 2u) << "No left the dialog open";
    EXPECT_EQ(size(kept), 4u);
    const auto saved = size(folder_ / "other.pcm");
    EXPECT_GT(saved, 0u);

    prompts.WillChooseFile(PathToQString(folder_ / "voice"));
    prompts.WillAnswer(Answer::Yes);
    graph->SaveStream();
    EXPECT_EQ(size(kept), saved) << "Yes replaced the file";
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

// Accepting Preferences rebuilds a call window only when its call settings changed; the rebuild keeps
// the toggles and the frame list's marks and selected row, and moves the toggles' marks with the frames
// that leave or join the call.
TEST_F(CallViews, PreferencesRebuildACallOnlyForAChangeAndKeepItsMarks) {
    Sip(call_.Request("INVITE", AudioSdp(alice_)));
    Sip(call_.Response("200 OK", "INVITE", AudioSdp(bob_)), false);
    Sip(call_.Request("ACK"));
    AddVoice(bob_, alice_, 3);
    const SipDialog other{.callId = "other@example.com"};
    const FrameNumber otherFrame = Sip(other.Request("OPTIONS"));
    // 100 s on, beyond a search window of 30 s around the INVITE.
    At(100);
    AddVoice(bob_, alice_, 3, {.sequenceNumber = 103, .timestamp = 480});
    const FrameNumber bye = Sip(call_.Request("BYE"));
    LoadAndPump();
    ASSERT_EQ(bye, 10U);

    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    CSingleCallDlg& single = window.SingleCall();
    single.ToggleSelectMedia();
    frameList_.SelectFrame({otherFrame}, {.mark = true});
    frameList_.SelectFrame({4}, {});
    const auto marked = [this] {
        std::set<FrameNumber> frames;
        for (const EntryNumber entry : frameList_.GetMarks().Get(MarkSet::Marked)) {
            frames.insert(frameList_.FindEntry(entry)->GetFrameNumber());
        }
        return frames;
    };
    const std::set<FrameNumber> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(marked(), all);

    QSignalSpy builds(&single, &CSingleCallDlg::CallBuilt);
    const PreferencesHost host{.callPrefsChanged = [&window] { window.ApplyCallPreferences(); }};
    // Looks at the Call page, types a search window when given one, and presses OK.
    const auto accept = [&](std::optional<int> searchWindow) {
        CPreferencesSheet sheet(preferences_, host, false);
        CSettingsPage* page = sheet.Page(PreferencesPage::Call);
        sheet.Tabs()->setCurrentWidget(page);
        if (searchWindow) {
            page->findChild<QLineEdit*>("CallSearchWindow")->setText(QString::number(*searchWindow));
        }
        sheet.accept();
    };
    // The call list's own settings are no call settings.
    preferences_.callList.autoScrollCallList = !preferences_.callList.autoScrollCallList;
    accept(std::nullopt);
    EXPECT_EQ(builds.count(), 0);
    EXPECT_EQ(marked(), all);

    // The user has selected the ACK's arrow, which stays in the call.
    COrlLadderCtrl& ladder = single.Ladder();
    const QStringList labels = EventLabels(ladder);
    const int ack = static_cast<int>(labels.indexOf(QRegularExpression(".*ACK.*")));
    ASSERT_TRUE(ladder.SelectEvent(ack));
    accept(30);
    EXPECT_EQ(builds.count(), 1);
    ASSERT_EQ(ladder.Model().Selection().kind, LadderItemKind::Event);
    EXPECT_EQ(single.GetEventKey(ladder.Model().Selection().number), (FrameItemKey{2}));
    EXPECT_EQ(marked(), (std::set<FrameNumber>{0, 1, 2, 3, 4, 5, otherFrame}));
    EXPECT_EQ(single.GetCall()->GetStreamPackets(single.GetCall()->GetStreams().front().legId).size(), 3U);
    EXPECT_EQ(frameList_.GetSelectedRow(), frameList_.FindFrameRow({4}));

    accept(180);
    EXPECT_EQ(builds.count(), 2);
    EXPECT_EQ(marked(), all);
    EXPECT_EQ(frameList_.GetSelectedRow(), frameList_.FindFrameRow({4}));
}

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

// With no printer installed and none set up, the ladder's Print offers a PDF file and prints to it; the
// file is not where the next job goes unasked.
TEST_F(MediaTab, WithoutAPrinterTheLadderPrintsToAPdfFile) {
    SetUpThreeStreams();
    CAssociatedCallDlg window({0}, &frameList_, {}, nullptr, [] { return nullptr; });
    window.resize(900, 600);
    QPrinter& printer = GetApplicationPrinter();
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed";
    }
    printer.setPrinterName({});
    printer.setOutputFileName({});
    ScriptedPrompts prompts;
    const std::filesystem::path pdf = folder_ / "ladder.pdf";
    prompts.WillChooseFile(PathToQString(pdf));
    window.SingleCall().findChild<QAction*>("print")->trigger();
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter.toStdString(), "PDF Files (*.pdf)|*.pdf||");
    EXPECT_TRUE(prompts.TakeTexts().empty());
    EXPECT_GE(CountPdfPages(pdf), 1);
    EXPECT_TRUE(printer.outputFileName().isEmpty());

    // Cancelling the file prints nothing and says nothing.
    window.SingleCall().findChild<QAction*>("print")->trigger();
    EXPECT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_TRUE(prompts.TakeTexts().empty());
}

// The default spacing leaves a long label room between its lifelines in the font that is really drawn,
// which stands in for the stored one where that is not installed; a spacing the user chose stays, the
// default's own number included.
TEST(LadderSpacingTest, TheDefaultMakesRoomForTheFontDrawnAndAChosenOneStays) {
    LadderControlSettings settings;
    COrlLadderCtrl ladder;
    ladder.resize(1200, 300);
    ladder.SetDisplayFont(QString::fromStdString(settings.font), settings.fontSize);
    ladder.SetArrowScale(static_cast<float>(settings.arrowSize));
    const QFont& drawn = ladder.GetDisplayFont();
    const QString label = "SIP->183 Session Progress";
    ladder.AddNode("10.0.0.1");
    ladder.AddNode("10.0.0.2");
    ladder.AddEvent(label, 0, 1);
    ApplyLadderSpacing(ladder, std::nullopt);
    const int spacing = ladder.GetColumnWidth();
    // Two lifelines stand a column and a gap apart; their bars take ten pixels, the pens four, and an
    // arrowhead's length is kept clear on either side of the centred label.
    EXPECT_GE(spacing + LadderLayout::kGap - 2 * 5 - 2 * LadderLayout::kPenWidth - 2 * settings.arrowSize,
              QFontMetricsF(drawn).horizontalAdvance(label));
    EXPECT_GE(spacing, settings.ladderSpacing);
    for (const int chosen : {120, 50, settings.ladderSpacing}) {
        ApplyLadderSpacing(ladder, chosen);
        EXPECT_EQ(ladder.GetColumnWidth(), chosen);
    }
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

// The rows of a CSV file as Python's own reader splits them.
std::vector<QStringList> ReadCsvWithPython(const std::filesystem::path& path) {
    QProcess python;
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f))))\n",
                             PathToQString(path)});
    python.waitForFinished();
    std::vector<QStringList> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        rows.push_back(row.toVariant().toStringList());
    }
    return rows;
}

bool StartsLikeAFormula(const QString& cell) {
    return !cell.isEmpty() && QString("=+-@").contains(cell.front());
}

// Captured texts that hold a comma, a quote, a line cut inside a quote or a formula stay in their columns,
// and a spreadsheet runs none of them.
TEST_F(CallViews, CsvLogsKeepCapturedTextInItsColumnsAndRunNoFormula) {
    const std::string longName = "\"" + std::string(300, 'n') + "\" <sip:long@example.com>";
    struct Invite {
        std::string from, callId, writtenCallId;
    };
    const Invite invites[] = {
        {"\"Doe, John\" <sip:john@example.com>", "a@x", "a@x"},
        {"\"=1+2\" <sip:formula@example.com>", "b@x", "b@x"},
        {"<sip:c@example.com>", "=HYPERLINK(\"http://127.0.0.1/x\")", "'=HYPERLINK(\"http://127.0.0.1/x\")"},
        {longName, "d@x", "d@x"},
        {"<sip:e@example.com>", "e,f@x", "e,f@x"},
    };
    for (const Invite& invite : invites) {
        Sip("INVITE sip:bob@example.com SIP/2.0\r\nVia: SIP/2.0/UDP a.example.com;branch=z9hG4bK1\r\n"
            "From: " +
            invite.from + "\r\nTo: <sip:bob@example.com>\r\nCall-ID: " + invite.callId +
            "\r\nCSeq: 1 INVITE\r\nContent-Length: 0\r\n\r\n");
    }
    LoadAndPump();
    calls_.SetDocumentTitle("calls, Monday.pcap");
    frameList_.SetDocumentTitle("calls, Monday.pcap");
    ScriptedPrompts prompts;
    const std::filesystem::path callCsv = folder_ / "calls.csv";
    const std::filesystem::path frameCsv = folder_ / "frames.csv";
    prompts.WillAnswer(Answer::Yes);
    prompts.WillChooseFile(PathToQString(callCsv));
    calls_.SaveAsCsv();
    prompts.WillAnswer(Answer::Yes);
    prompts.WillChooseFile(PathToQString(frameCsv));
    frameList_.findChild<QAction*>("saveAsCsv")->trigger();

    const std::vector<QStringList> calls = ReadCsvWithPython(callCsv);
    ASSERT_EQ(calls.size(), 3 + std::size(invites));
    EXPECT_EQ(calls[0], QStringList{"Call List for calls, Monday.pcap"});
    EXPECT_EQ(calls[2], (QStringList{"Call", "Call/Session ID", "Calling To", "Calling From", "Time"}));
    for (std::size_t call = 0; call < std::size(invites); ++call) {
        const QStringList& row = calls[3 + call];
        ASSERT_EQ(row.size(), 5) << call;
        EXPECT_EQ(row[0], QString::number(call + 1));
        EXPECT_EQ(row[1].toStdString(), invites[call].writtenCallId);
        EXPECT_EQ(row[2], "<sip:bob@example.com>");
        // The layer keeps 199 characters of a party.
        EXPECT_EQ(row[3].toStdString(), invites[call].from.substr(0, 199));
        EXPECT_THAT(row[4].toStdString(), testing::MatchesRegex("[0-9:.]+"));
    }

    const std::vector<QStringList> frames = ReadCsvWithPython(frameCsv);
    ASSERT_EQ(frames.size(), 3 + std::size(invites));
    for (std::size_t frame = 0; frame < std::size(invites); ++frame) {
        const QStringList& row = frames[3 + frame];
        ASSERT_EQ(row.size(), 9) << frame;
        EXPECT_EQ(row[0], QString::number(frame + 1));
        EXPECT_EQ(row.mid(4, 4), (QStringList{"10.0.0.1", "10.0.0.2", "5060", "5060"}));
    }
    for (const auto& rows : {calls, frames}) {
        for (const QStringList& row : rows) {
            EXPECT_TRUE(std::ranges::none_of(row, StartsLikeAFormula)) << row.join('|').toStdString();
        }
    }
}

}  // namespace
}  // namespace tamsor::test

namespace tamsor::test {
namespace {

// The IP source and destination of every frame of a capture, as tshark reads them; empty without tshark.
std::vector<std::pair<QString, QString>> TsharkEnds(const std::filesystem::path& capture) {
    QProcess tshark;
    tshark.start("tshark", {"-r", PathToQString(capture), "-T", "fields", "-e", "ip.src", "-e", "ip.dst"});
    if (!tshark.waitForFinished(60'000) || tshark.exitCode() != 0) {
        return {};
    }
    std::vector<std::pair<QString, QString>> ends;
    for (const QString& line :
         QString::fromUtf8(tshark.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // An address of a tunnel's inner header follows the outer one's.
        const QStringList fields = line.split('\t');
        ends.emplace_back(fields.value(0).section(',', -1), fields.value(1).section(',', -1));
    }
    return ends;
}

// Each signalling protocol's real calls, as the main window's ladder shows them: every arrow joins the
// nodes of its own frame's addresses, as tshark reads them, and says what its own item says;
// the nodes and the combo list the addresses in the order they first came.
TEST_F(CallViews, LadderOfRealCapturesDrawsEachRowBetweenItsOwnAddresses) {
    SKIP_WITHOUT_CAPTURES();
    const char* const captures[] = {
        "sip/sip_basic_eo_180.pcapng",
        "sip/sip_hold_resume.pcapng",
        "mgcp/mgcp.pcap",
        "h323/h323_ss_hold_resume.pcapng",
        "megaco/FAX-Call-t38-CA-TDM-SIP-FB-1.pcap",
    };
    for (const char* name : captures) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = RealCapture(name);
        CFrameDatabase::Instance().CreateStore(kAll, kAll, kAll);
        ASSERT_EQ(CFrameDatabase::Instance().ImportFile({&path, 1}), FileErrorCode::None);
        const std::vector<std::pair<QString, QString>> ends = TsharkEnds(path);
        if (ends.empty()) {
            GTEST_SKIP() << "tshark cannot read " << name;
        }
        ladder_.OnInitialUpdate();
        frameList_.OnInitialUpdate();
        Pump();

        QStringList arrows;
        QStringList texts;
        QStringList addresses;
        const FrameRange frames = GetStoredFrames();
        ASSERT_EQ(frames.Size(), ends.size());
        for (FrameNumber number = frames.first; number != frames.end; ++number) {
            const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
            const auto& [source, destination] = ends[number - frames.first];
            frame->layer->Visit([&](const CDecodeNode& node) {
                if (!node.HasCallInfo()) {
                    return VisitResult::Continue;
                }
                arrows.push_back(source + " > " + destination);
                for (const QString& address : {source, destination}) {
                    if (!addresses.contains(address)) {
                        addresses.push_back(address);
                    }
                }
                texts.push_back(node.IsLayerNode()
                                    ? ToQString(static_cast<const CLayer&>(node).GetCallSummary())
                                    : QString());
                return VisitResult::Continue;
            });
        }
        ASSERT_FALSE(arrows.isEmpty());
        ASSERT_EQ(ladder_.Ladder().GetEventCount(), arrows.size());
        EXPECT_EQ(ArrowEnds(ladder_.Ladder()), arrows);
        QStringList shown;
        for (int event = 0; event < ladder_.Ladder().GetEventCount(); ++event) {
            shown.push_back(texts[event].isNull() ? QString() : ladder_.Ladder().GetEventLabel(event));
        }
        EXPECT_EQ(shown, texts);
        QStringList nodes;
        QStringList items;
        for (int node = 0; node < ladder_.Ladder().GetNodeCount(); ++node) {
            nodes.push_back(ladder_.Ladder().GetNodeLabel(node));
            items.push_back(ladder_.ToolBar().Combo().itemText(node));
        }
        EXPECT_EQ(nodes, addresses);
        EXPECT_EQ(items, addresses);
        EXPECT_EQ(ladder_.ToolBar().Combo().count(), addresses.size());
    }
}

}  // namespace
}  // namespace tamsor::test
