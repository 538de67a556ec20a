/*
 * Drives a whole main window through its commands, loader, saver and status bar, and checks what
 * the user would see. A typical test writes captures into the temporary folder, loads them and
 * calls TickUntilDone, since frames reach the list from the shared CFrameDatabase by the pump's
 * ticks. Answers to questions are queued in prompts_ before the step that asks, and the texts are
 * taken out afterwards to be compared. Closing is tried at awkward moments by zero or short
 * timers, which fire inside the event loops that a load, a save or a dialog runs.
 */
#include <gmock/gmock.h>

#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/calls/list/ladder_view.h"
#include "app/commands/command_table.h"
#include "app/frame/tamsor_ux_view.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "engine/base/user_folders.h"
#include "engine/capture/filter/filter_files.h"
#include "tests/app/frame/main_frame_fixture.h"
#include "tests/support/qt/modal_script.h"

namespace tamsor::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// At the fixture's width of 1200 the frame list is expected at 800 pixels, give or take 8, which
// leaves about a third for the call tabs.
TEST_F(MainFrameTest, StartsInTheDefaultLayoutWithEveryFilterDisabled) {
    const QList<QDockWidget*> panes = frame_.findChildren<QDockWidget*>();
    const auto pane = [&](const QString& title) {
        return *std::find_if(panes.begin(), panes.end(),
                             [&](QDockWidget* dock) { return dock->windowTitle() == title; });
    };
    EXPECT_TRUE(pane("Watch")->isHidden());
    for (const char* title : {"Frame List", "Frame Decode", "Data Decode"}) {
        EXPECT_TRUE(pane(title)->isVisible()) << title;
    }
    // The splitter between the frame list and the tabs takes a few pixels of its own.
    EXPECT_NEAR(pane("Frame List")->width(), 2 * (frame_.width() / 3), 8);
    EXPECT_EQ(frame_.MainView().tabText(frame_.MainView().currentIndex()), "Call Flow");
    for (const SettingPane setting : {SettingPane::CaptureFilter, SettingPane::Triggers,
                                      SettingPane::Advanced, SettingPane::DisplayFilter}) {
        EXPECT_EQ(PaneText(setting), "Disabled");
    }
    EXPECT_EQ(frame_.windowTitle(), "Tamsor - Capture");
    EXPECT_EQ(frame_.MainView().tabText(1), "Call List");
    // Compares the page itself, since a tab's title says nothing about the view behind it.
    EXPECT_EQ(frame_.MainView().currentWidget(), &frame_.MainView().Ladder());
}

// Both parties of a call are in view in the default layout: at this size, where a third of the window holds
// them, and in a window too narrow for that, where the call tabs take what they need up to half of it. A
// third party is a scroll away.
TEST_F(MainFrameTest, TheCallFlowShowsBothPartiesOfACallInTheDefaultLayout) {
    const auto file = WriteNativeCapture(folder_ / "calls.tsq", 2, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(file)}));
    TickUntilDone();
    COrlLadderCtrl& ladder = frame_.MainView().Ladder().Ladder();
    // Counts the Node entries among the hit items, which stand for what is in view: once a third
    // party is added further down, the count is still 2 while the control holds three nodes.
    const auto lifelines = [&ladder] {
        return std::ranges::count(ladder.HitItems(), LadderItemKind::Node,
                                  [](const LadderHitItem& hit) { return hit.item.kind; });
    };
    // Two calls give two nodes, not four, because both run between the same pair of hosts.
    ASSERT_EQ(ladder.GetNodeCount(), 2);
    ASSERT_GT(ladder.GetEventCount(), 0);
    EXPECT_EQ(lifelines(), 2);
    // At the default spacing, wherever the frame list can give way for it and keep half the window.
    constexpr int kDefaultSpacing = 100;
    EXPECT_GE(ladder.GetColumnWidth(), kDefaultSpacing);
    frame_.resize(1000, 700);
    // Handling a resize can post further layout events, so the window gets several turns of the
    // event loop before it is measured.
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
    }
    EXPECT_EQ(lifelines(), 2);
    EXPECT_GE(ladder.GetColumnWidth(), kDefaultSpacing);

    // At 800 pixels the list must keep at least 392, half the width less the tolerance of 8. The
    // column width is not checked here, as the default spacing is promised only where there is
    // room for it.
    frame_.resize(800, 600);
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
    }
    EXPECT_EQ(lifelines(), 2);
    for (const QDockWidget* pane : frame_.findChildren<QDockWidget*>()) {
        if (pane->windowTitle() == "Frame List") {
            EXPECT_GE(pane->width(), frame_.width() / 2 - 8) << "the frame list keeps half the window";
        }
    }

    // The node goes straight into the control, so no call with a third host is needed. Position 1
    // is reachable only if the columns no longer fit, and the scrolled view again shows two of the
    // three.
    ladder.AddNode("10.0.0.3");
    EXPECT_EQ(lifelines(), 2);
    ladder.SetScrollPos(LadderBar::Columns, 1);
    EXPECT_EQ(ladder.GetScrollPos(LadderBar::Columns), 1);
    EXPECT_EQ(lifelines(), 2);
}

TEST_F(MainFrameTest, PanesKeepTheirPlacesFromRunToRunUntilReset) {
    // Takes the window as an argument because the same lookup serves the first window and its
    // successor. The cast on the last return gives both returns one type, which the deduced return
    // type requires.
    const auto watch = [](const CMainFrame& frame) {
        for (QDockWidget* dock : frame.findChildren<QDockWidget*>()) {
            if (dock->windowTitle() == "Watch") {
                return dock;
            }
        }
        return static_cast<QDockWidget*>(nullptr);
    };
    // Both commands toggle: the watch pane starts hidden and so appears, while the call tabs start
    // visible and so disappear. Each differs from the default afterwards, which lets the next
    // window prove that it restored them.
    frame_.Commands().Action(CommandId::ShowWatch)->trigger();
    frame_.Commands().Action(CommandId::ShowCallTabs)->trigger();
    ASSERT_TRUE(watch(frame_)->isVisible());
    // The first window is closed before the second is built, so that the second finds the places
    // the first one left. Nothing is modified, so the close asks no question.
    ASSERT_TRUE(frame_.close());

    CMainFrame next(document_);
    // The second window brings a pump of its own, which is stopped like the fixture's.
    next.Pump().StopTimer();
    next.show();
    QApplication::processEvents();
    EXPECT_TRUE(watch(next)->isVisible());
    EXPECT_TRUE(next.MainView().isHidden());
    EXPECT_TRUE(next.Commands().Action(CommandId::ShowWatch)->isChecked());
    // A reset has to bring back the check marks of the commands along with the panes, or the next
    // trigger would toggle the wrong way.
    next.Commands().Action(CommandId::ResetPositions)->trigger();
    EXPECT_TRUE(watch(next)->isHidden());
    EXPECT_FALSE(next.Commands().Action(CommandId::ShowWatch)->isChecked());
    EXPECT_TRUE(next.MainView().isVisible());
}

TEST_F(MainFrameTest, CommandsThatWaitForTheirWindowsAreDisabledUntilThenAndTheRestWork) {
    using enum CommandId;
    for (const CommandId id : {StartCapture, CaptureOnlyMode, TdmSetup, LinkStatus, SetAdapter}) {
        EXPECT_FALSE(IsEnabled(id)) << GetCommandInfo(id).name;
    }
    for (const CommandId id : {FileNew,
                               FileOpen,
                               FileSave,
                               Print,
                               PrintSetup,
                               Import,
                               Export,
                               Refresh,
                               Clear,
                               OpenCaptureFilters,
                               SaveCaptureFilters,
                               OpenDisplayFilter,
                               SaveDisplayFilter,
                               CaptureFilters,
                               DisplayFilters,
                               ResetPositions,
                               CascadeCalls,
                               About,
                               PortAssignments,
                               Preferences,
                               NamingMap,
                               CallMergeMap,
                               EditCaptureFilters,
                               NewCaptureFilters,
                               EditDisplayFilter,
                               NewDisplayFilter}) {
        EXPECT_TRUE(IsEnabled(id)) << GetCommandInfo(id).name;
    }
    // Nothing is being captured or loaded, so there is nothing to stop.
    EXPECT_FALSE(IsEnabled(StopCapture));

    int edits = 0;
    // Only one editor is given, and the other member stays empty. That disables EditDisplayFilter,
    // which was enabled a moment ago, so the call replaces the whole set of editors rather than
    // adding to it. The empty optional stands for an edit that was cancelled.
    frame_.SetFilterEditors({.captureFilters = [&](const CaptureFilterSet&, CaptureFilterTab) {
        ++edits;
        return std::optional<CaptureFilterSet>();
    }});
    EXPECT_TRUE(IsEnabled(EditCaptureFilters));
    EXPECT_FALSE(IsEnabled(EditDisplayFilter));
    // Triggers a different command from the one checked above; both lead to the same editor.
    frame_.Commands().Action(CaptureFilters)->trigger();
    EXPECT_EQ(edits, 1);
}

TEST_F(MainFrameTest, ADoubleClickOnAFilterPaneOpensItsEditorOnItsTab) {
    std::vector<CaptureFilterTab> tabs;
    int displayEdits = 0;
    frame_.SetFilterEditors({.captureFilters =
                                 [&](const CaptureFilterSet&, CaptureFilterTab tab) {
                                     tabs.push_back(tab);
                                     return std::optional<CaptureFilterSet>();
                                 },
                             .displayFilter =
                                 [&](const DisplayFilterSet&) {
                                     ++displayEdits;
                                     return std::optional<DisplayFilterSet>();
                                 }});
    // Must be in place before the clicks: the naming map has a real modal dialog here, and the
    // double click does not return until that dialog is closed.
    const ModalScript namingMap("Edit Naming Map", [](QDialog& dialog) { dialog.reject(); });
    for (const char* pane : {"Capture Filter:", "Triggers:", "Advanced:", "Display Filter:", "Naming Map:"}) {
        // The panes carry their label, colon included, as object name, so changing that name
        // breaks this lookup.
        QWidget* widget = frame_.StatusBar().findChild<QWidget*>(pane);
        ASSERT_NE(widget, nullptr) << pane;
        QTest::mouseDClick(widget, Qt::LeftButton);
    }
    EXPECT_TRUE(namingMap.Ran());
    // Of the five double clicks three reach the capture filter editor, each with its own tab and
    // in the order of the clicks.
    EXPECT_THAT(tabs, testing::ElementsAre(CaptureFilterTab::CaptureFilter, CaptureFilterTab::Triggers,
                                           CaptureFilterTab::Advanced));
    EXPECT_EQ(displayEdits, 1);
    EXPECT_TRUE(prompts_.TakeTexts().empty());
}

// The files are given out of time order: a starts at second 10, b at 0 and c at 5. The title still
// follows the first file given, while the rows must come out sorted by time.
TEST_F(MainFrameTest, LoadingSeveralFilesNamesTheFirstAndEndsOnTheSixthEmptyTick) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 2, 10);
    const auto b = WriteNativeCapture(folder_ / "b.tsq", 2, 0);
    const auto c = WriteNativeCapture(folder_ / "c.tsq", 1, 5);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a), PathToQString(b), PathToQString(c)}));
    EXPECT_EQ(document_.GetTitle(), "a (3 files)");
    EXPECT_EQ(frame_.windowTitle(), "Tamsor - a (3 files)");
    EXPECT_EQ(StatusText(), "Loading Capture...");
    EXPECT_TRUE(IsEnabled(CommandId::StopCapture));
    EXPECT_FALSE(IsEnabled(CommandId::FileOpen));

    // The count starts again with each tick that brings rows, so 6 holds however many ticks the
    // loading itself took.
    EXPECT_EQ(TickUntilDone(), 6);
    EXPECT_EQ(StatusText(), "Done");
    // Two, two and one calls of two messages each make ten rows.
    ASSERT_EQ(RowCount(), 10);
    double previous = 0;
    for (int row = 0; row < RowCount(); ++row) {
        const double time = frame_.FrameList().GetEntry(row)->GetTimes().absolute;
        // Equal times are allowed; only a step back in time fails.
        EXPECT_GE(time, previous) << row;
        previous = time;
    }
    // The whole load is remembered as one entry under the window's title, and the newest entry
    // stands last.
    EXPECT_EQ(thePreferences().recentFiles.entries.back().title, "a (3 files)");
}

TEST_F(MainFrameTest, ReplacingChangedFramesAsksFirstAndMergingDoesNot) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 1, 0);
    const auto b = WriteNativeCapture(folder_ / "b.tsq", 2, 5);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    // Set by hand, because a plain load does not count as a change.
    document_.SetModifiedFlag(true);

    // The answer is queued first, since the question is asked and answered inside LoadFiles.
    // Cancel makes that call return false and leaves the frames of a in place.
    prompts_.WillAnswer(Answer::Cancel);
    EXPECT_FALSE(frame_.Loader().LoadFiles({PathToQString(b)}));
    EXPECT_THAT(prompts_.TakeTexts(), testing::ElementsAre("Save changes to a?"));
    EXPECT_TRUE(frame_.Loader().LoadFiles({PathToQString(b)}, LoadMode::Merge));
    EXPECT_TRUE(prompts_.TakeTexts().empty());
    TickUntilDone();
    // The 2 rows of a and the 4 of b. A merge keeps the title and, as the next load shows, the
    // modified state.
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(document_.GetTitle(), "a");

    // No gives up the changes but lets the load go on, so only the 4 rows of b remain.
    prompts_.WillAnswer(Answer::No);
    EXPECT_TRUE(frame_.Loader().LoadFiles({PathToQString(b)}));
    EXPECT_EQ(prompts_.TakeTexts().size(), 1u);
    TickUntilDone();
    EXPECT_EQ(RowCount(), 4);
    EXPECT_EQ(document_.GetTitle(), "b");
}

TEST_F(MainFrameTest, AMissingFileIsNamedAndTheFramesStay) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 3, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    ASSERT_EQ(RowCount(), 6);

    const QString missing = PathToQString(folder_ / "gone.tsq");
    // One file exists and one does not. The load is refused as a whole, and the message lists just
    // the missing one.
    EXPECT_FALSE(frame_.Loader().LoadFiles({PathToQString(a), missing}));
    const auto texts = prompts_.TakeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], StartsWith("Unable to find the selected files, loading will not continue."));
    EXPECT_THAT(texts[0], HasSubstr(missing.toStdString()));
    EXPECT_THAT(texts[0], Not(HasSubstr("a.tsq")));
    // Returns at once if the state is still "Done". Otherwise up to ten ticks give a load that
    // should not have begun the chance to change the rows.
    TickUntilDone(10);
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(document_.GetTitle(), "a");
}

TEST_F(MainFrameTest, AFileOfAnotherFormatIsRefusedBeforeAnyFrameIsGivenUp) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 1, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    // The name ends like a native capture, so the refusal has to come from the content.
    const std::filesystem::path notCapture = folder_ / "notes.tsq";
    WriteFile(notCapture, "not a capture at all, but long enough to have a header");
    EXPECT_FALSE(frame_.Loader().LoadFiles({PathToQString(notCapture)}));
    const auto texts = prompts_.TakeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], HasSubstr("does not recognize the file format"));
    TickUntilDone(10);
    // The 2 rows of a are still there, which shows that the format was checked before the old
    // frames were cleared.
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(document_.GetTitle(), "a");
}

TEST_F(MainFrameTest, ADisplayFilterNamesItsProtocolsAndKeepsTheMarks) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 3, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    // Rows count from 0, and in this unfiltered list row 3 holds frame number 3.
    frame_.FrameList().SelectRow(3, {.mark = true});
    ASSERT_EQ(frame_.FrameList().GetMarkedFrameNumbers(), std::vector<FrameNumber>{3});

    DisplayFilterSet set;
    set.filter.SetEnabled(true);
    // RTP is added before SIP, yet the pane reads "SIP,RTP", so the names do not follow the order
    // of adding.
    set.filter.AddEvent(CTsqEvent(FilterCriterionId::RtpPackets));
    set.filter.AddEvent(CTsqEvent(FilterCriterionId::SipPackets));
    frame_.SetFilterEditors({.displayFilter = [&](const DisplayFilterSet&) { return std::optional(set); }});
    frame_.Commands().Action(CommandId::EditDisplayFilter)->trigger();
    EXPECT_EQ(PaneText(SettingPane::DisplayFilter), "SIP,RTP");
    EXPECT_EQ(StatusText(), "Refreshing Frames...");
    // Unlike a load, a re-decode cannot be stopped by the user.
    EXPECT_FALSE(IsEnabled(CommandId::StopCapture));
    TickUntilDone();
    // The six frames are SIP, so the filter lets them through and the count stays the same. The
    // mark must survive although the rows are built anew.
    EXPECT_EQ(RowCount(), 6);
    EXPECT_EQ(frame_.FrameList().GetMarkedFrameNumbers(), std::vector<FrameNumber>{3});
}

TEST_F(MainFrameTest, ClosingDuringARedecodeWaitsForItsFrames) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 3, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    document_.SetModifiedFlag(true);
    // Only starts the re-decode. With the timer stopped it stays unfinished until the test ticks,
    // which holds the window in the state to be tested.
    document_.RefreshFrames();
    ASSERT_EQ(document_.GetActivity(), Activity::Reprocessing);
    frame_.close();
    QApplication::processEvents();
    EXPECT_TRUE(frame_.isVisible());
    // Looks at the messages without taking them: the save question must not come before the frames
    // are back.
    EXPECT_TRUE(prompts_.messages.empty());

    // Queued before the ticks, because the postponed close asks its question once the re-decode
    // has ended.
    prompts_.WillAnswer(Answer::No);
    TickUntilDone();
    QApplication::processEvents();
    EXPECT_FALSE(frame_.isVisible());
    const auto texts = prompts_.TakeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Save changes to a?");
}

TEST_F(MainFrameTest, TheEndOfTheSessionWaitsForARedecodeButAsksNothing) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 3, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    document_.SetModifiedFlag(true);
    int closed = 0;
    // Counts the signal, because the close is first put off and then carried out, and Closed may
    // be sent just once for both.
    QObject::connect(&frame_, &CMainFrame::Closed, [&closed] { ++closed; });
    document_.RefreshFrames();
    ASSERT_EQ(document_.GetActivity(), Activity::Reprocessing);

    // Capturing starts before the request and ends after the window has gone, so the note is
    // caught whichever turn of the event loop writes it.
    testing::internal::CaptureStderr();
    frame_.CloseForSessionEnd();
    QApplication::processEvents();
    EXPECT_TRUE(frame_.isVisible()) << "the re-decoded frames are still in transit";
    TickUntilDone();
    QApplication::processEvents();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(frame_.isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_THAT(said, HasSubstr("Tamsorix: the session ended; the changes to a were not saved.\n"));
    // Three calls of two messages each, still in the list after the window has closed.
    EXPECT_EQ(RowCount(), 6) << "the frames were not given up before the close";
}

// Asks in a modal window of its own, as the real question does, so that the end of the session finds the
// window closing and a nested event loop running.
class ModalQuestion : public CPromptResponder {
public:
    explicit ModalQuestion(QWidget& parent) : parent_(parent) {}

    Answer AnswerMessage(const Message&) override {
        // Counted on entry, so that a second question shows up even if the first is still open.
        ++asked;
        QDialog box(&parent_);
        // Only so that a frame that does not end cannot hold the test up.
        QTimer::singleShot(std::chrono::seconds(20), &box, &QDialog::reject);
        // Nothing in the box accepts it, so it ends by rejection, either by the closing window or
        // by the timer. The answer is then Cancel, which withdraws the user's own close and leaves
        // the end of the session to close the window.
        return box.exec() == QDialog::Accepted ? Answer::No : Answer::Cancel;
    }
    FileChoice ChooseFiles(const FileRequest&) override { return {}; }

    int asked = 0;

private:
    QWidget& parent_;
};

TEST_F(MainFrameTest, TheEndOfTheSessionClosesWhileTheUsersSaveQuestionIsOpen) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 1, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    document_.SetModifiedFlag(true);
    int closed = 0;
    QObject::connect(&frame_, &CMainFrame::Closed, [&closed] { ++closed; });
    // Constructing the object is enough to make it answer in place of prompts_: it is passed to
    // nothing, and yet it is asked below.
    ModalQuestion question(frame_);
    // A zero timer waits for an event loop. The first one to run is that of the question box
    // inside close(), so the session ends while the question is open.
    QTimer::singleShot(0, &frame_, [this] { frame_.CloseForSessionEnd(); });

    testing::internal::CaptureStderr();
    frame_.close();
    QApplication::processEvents();
    // Ends the capture that was begun above; the text itself does not matter here.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(question.asked, 1);
    EXPECT_FALSE(frame_.isVisible());
    // The user's close and the session's close overlap, and Closed must still come only once.
    EXPECT_EQ(closed, 1);
}

// The end of the session cancels a save that shows its progress, as the user's Cancel would: the file
// on the disk stays as it was, with no half-written copy beside it, and the changes are said to be lost.
TEST_F(MainFrameTest, TheEndOfTheSessionDuringASaveLeavesTheOldFileWhole) {
    // 200 calls make 400 frames, enough for the save to let the event loop run before it has
    // finished.
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 200, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    document_.SetModifiedFlag(true);
    // The bytes are kept so that the file can be compared in full, since a save cut short could
    // leave one of the right name but with other content.
    const std::string before = ReadFile(a);
    int closed = 0;
    QObject::connect(&frame_, &CMainFrame::Closed, [&closed] { ++closed; });
    // Runs in the first turn that the save gives the event loop.
    QTimer::singleShot(0, &frame_, [this] { frame_.CloseForSessionEnd(); });

    testing::internal::CaptureStderr();
    EXPECT_FALSE(frame_.Saver().Save());
    QApplication::processEvents();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(a), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // The pcap is left over from WriteNativeCapture. A temporary copy of the interrupted save
    // would appear as a third name.
    EXPECT_THAT(names, testing::UnorderedElementsAre("a.tsq", "a.tsq.pcap"));
    EXPECT_FALSE(frame_.isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_THAT(said, HasSubstr("the changes to a were not saved."));
}

TEST_F(MainFrameTest, ClosingDuringALoadStopsItAndLeavesNoCacheBehind) {
    // The limits are lowered and applied before the load: with 2000 frames allowed in memory, a
    // file of 400'000 has to spill to the disk well before its end.
    CMemoryLimitPrefs& limit = thePreferences().memoryLimit;
    limit.maxInMemoryFrames = 2000;
    limit.cachingSize = 500;
    limit.Apply();
    constexpr int kFrames = 400'000;
    const auto path = folder_ / "many.pcap";
    {
        // The writer is destroyed at the end of this scope, before the loader opens the file.
        PcapWriter writer(path);
        for (int i = 0; i < kFrames; ++i) {
            writer.Write(UdpFrame(Host("10.0.0.1", 4000), Host("10.0.0.2", 4000), "payload"),
                         kCaptureStart + i * std::int64_t{100});
        }
    }
    const auto cacheFolders = [] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(UserCacheFolder())) {
            // Adds 1 for a name with the prefix of a cache folder and 0 for any other.
            count += entry.path().filename().string().starts_with("$TsqFrameCache.");
        }
        return count;
    };
    // Set up before the open, because the close has to arrive from the event loop while frames are
    // still coming in. The check inside fails if the load has already ended by then, as the test
    // would prove nothing in that case.
    QTimer::singleShot(100, &frame_, [this] {
        EXPECT_EQ(document_.GetActivity(), Activity::Loading);
        frame_.close();
    });
    // The file is a pcap and not a native capture, which is why opening a foreign format is
    // allowed here.
    frame_.Loader().OnOpenDocument(PathToQString(path), ForeignOpen::Allowed);
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    EXPECT_FALSE(frame_.isVisible());
    // Fewer frames than were written means that the close cut the load short.
    EXPECT_LT(CFrameDatabase::Instance().GetStore().GetCount(), static_cast<std::uint32_t>(kFrames));
    EXPECT_GT(cacheFolders(), 0) << "the frames were to spill to the disk";
    // The folders were counted above zero first; without that, finding none after the shutdown
    // would not show that any were removed.
    CFrameDatabase::Instance().Shutdown();
    EXPECT_EQ(cacheFolders(), 0);
    EXPECT_TRUE(prompts_.TakeTexts().empty());
}

TEST_F(MainFrameTest, FilterFilesThatCannotBeReadOrWrittenKeepTheSetsAndSaySo) {
    using enum CommandId;
    CFrameFilter sip;
    sip.SetEnabled(true);
    sip.AddEvent(CTsqEvent(FilterProtocolId::Sip, FilterCriterionId::SipFrom, "From", EventOperator::EqualTo,
                           "alice", EventCompareKind::Regex));
    const auto good = folder_ / "good.dft";
    // One valid file is opened first, so that the failures that follow have a current set, a name
    // and a recent entry to leave untouched.
    ASSERT_TRUE(WriteDisplayFilterFile(good, sip));
    prompts_.WillChooseFile(PathToQString(good));
    frame_.Commands().Action(OpenDisplayFilter)->trigger();
    TickUntilDone();
    ASSERT_EQ(document_.GetDisplayFilter().name, "good.dft");

    // A pattern that does not compile, as a hand-edited file may hold.
    const auto bad = folder_ / "bad.dft";
    std::string text = ReadFile(good);
    // Relies on the file holding the pattern as plain text: if "alice" were not found, replace
    // would throw.
    text.replace(text.find("alice"), 5, "al(ice");
    WriteFile(bad, text);
    // The folder "missing" is not created, so writing into it cannot succeed.
    const auto unwritable = folder_ / "missing" / "out.dft";
    const std::pair<CommandId, std::filesystem::path> cases[] = {{OpenDisplayFilter, bad},
                                                                 {OpenDisplayFilter, folder_ / "gone.dft"},
                                                                 {SaveDisplayFilter, unwritable},
                                                                 {OpenCaptureFilters, bad},
                                                                 {SaveCaptureFilters, unwritable}};
    // Each case must give exactly one message, and taking the texts in every round keeps the
    // counts apart.
    for (const auto& [command, path] : cases) {
        prompts_.WillChooseFile(PathToQString(path));
        frame_.Commands().Action(command)->trigger();
        const auto texts = prompts_.TakeTexts();
        ASSERT_EQ(texts.size(), 1u) << path;
        EXPECT_EQ(texts[0], command == OpenDisplayFilter || command == OpenCaptureFilters
                                ? "Error - Unable To Load File"
                                : "Error - Unable To Save File")
            << path;
    }
    EXPECT_EQ(document_.GetDisplayFilter().name, "good.dft");
    // No capture filter file was opened successfully, so the set still has the name it started
    // with.
    EXPECT_EQ(document_.GetCaptureFilters().name, "Temp");
    EXPECT_EQ(PaneText(SettingPane::DisplayFilter), "SIP");
    // Only the file that opened is remembered, and the dialogs start in its folder.
    EXPECT_EQ(document_.GetRecentDisplayFilters().GetFiles(), QStringList{PathToQString(good)});
    EXPECT_TRUE(document_.GetRecentCaptureFilters().GetFiles().isEmpty());
    // Request 0 opened good.dft. Request 1 is the first of the failing cases, so it is the first
    // dialog that can start in the folder of a remembered file.
    EXPECT_EQ(prompts_.fileRequests.at(1).folder, PathToQString(folder_.Path()));
}

TEST(FilterRecentList, KeepsTheFourNewestOnceEachFromRunToRun) {
    {
        CFilterRecentList list("FilterMRU");
        // Adding a again moves it to the front instead of listing it twice. After d the list reads
        // d, c, a, b, and e then pushes out b, the oldest of the five.
        for (const char* path : {"/f/a.cft", "/f/b.cft", "/f/a.cft", "/f/c.cft", "/f/d.cft", "/f/e.cft"}) {
            list.Add(path);
        }
        list.Write();
    }
    // A second object of the same name reads back what Write stored.
    const CFilterRecentList again("FilterMRU");
    EXPECT_EQ(again.GetFiles(), (QStringList{"/f/e.cft", "/f/d.cft", "/f/c.cft", "/f/a.cft"}));
    EXPECT_EQ(again.GetLastFolder(), "/f");
    // The name keeps lists apart: what was stored under one does not show up under another.
    EXPECT_TRUE(CFilterRecentList("OtherMRU").GetFiles().isEmpty());
}

TEST_F(MainFrameTest, AFailedSaveOfMarkedFramesIsReported) {
    const auto a = WriteNativeCapture(folder_ / "a.tsq", 1, 0);
    ASSERT_TRUE(frame_.Loader().LoadFiles({PathToQString(a)}));
    TickUntilDone();
    // Both names lie in a folder that does not exist. The ending picks the saver, so the RTP path
    // and the capture path each have to fail with one message. The frame numbers are passed in
    // directly, so no row has to be marked.
    for (const char* name : {"x.rtp", "x.tsq"}) {
        prompts_.WillChooseFile(PathToQString(folder_ / "missing" / name));
        const bool saved = std::string_view(name).ends_with("rtp")
                               ? frame_.Saver().SaveMarkedPacketsAsRtp({{0}})
                               : frame_.Saver().SaveMarkedPackets({{0}});
        EXPECT_FALSE(saved);
        EXPECT_EQ(prompts_.TakeTexts().size(), 1u) << name;
    }
}

// A live source that has lost as many frames as the test says.
class LosingSource : public CFrameSource {
public:
    LosingSource() : CFrameSource(CFrameDatabase::Instance().GetQueue(), "losing") {}
    // Reports success so that the capture starts, although this source delivers no frames.
    bool Start() override { return true; }
    void Stop() override {}
    std::uint64_t GetLostFrames() const override { return lost; }

    // Open to the test, which changes it while the database owns the object.
    std::uint64_t lost = 0;
};

// The state alone would say "Capturing..." and "Done" of a capture that lost frames.
TEST_F(MainFrameTest, TheStatusBarCountsTheLostFramesWhileCapturingAndAfterTheStop) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    database.AddSource(std::make_unique<LosingSource>());
    // The database takes ownership, so the test keeps a reference to the source it has just added.
    // The cast holds because that source is the last in the list, and the reference ends with
    // CloseSources.
    auto& source = static_cast<LosingSource&>(*database.GetSources().back());
    const auto lostText = [this] { return frame_.StatusBar().LostText().toStdString(); };
    ASSERT_TRUE(document_.OnStartCapture());
    EXPECT_EQ(StatusText(), "Capturing...");
    EXPECT_EQ(lostText(), "");
    // One value for the singular and one for the plural; large counts are written without
    // separators.
    const std::pair<std::uint64_t, const char*> counts[] = {{1, "1 frame lost"},
                                                            {94768, "94768 frames lost"}};
    for (const auto& [lost, text] : counts) {
        source.lost = lost;
        // Several ticks are run, so the check does not depend on the bar renewing its count at
        // every one of them.
        for (int tick = 0; tick < 4; ++tick) {
            frame_.Pump().Tick();
        }
        EXPECT_EQ(lostText(), text);
    }
    // No tick follows this change, so the stop itself has to fetch the last count. Otherwise the
    // bar would stay at 94768.
    source.lost = 94770;
    document_.OnStopCapture();
    EXPECT_EQ(StatusText(), "Done");
    EXPECT_EQ(lostText(), "94770 frames lost");
    EXPECT_TRUE(frame_.StatusBar().findChild<QLabel*>("lostFrames")->isVisible());
    document_.OnNewDocument();
    EXPECT_EQ(lostText(), "") << "the count goes with the frames";
    EXPECT_FALSE(frame_.StatusBar().findChild<QLabel*>("lostFrames")->isVisible());
    // The database outlives the test, so the source is removed before another test starts a
    // capture.
    database.CloseSources();
}

TEST_F(MainFrameTest, TheCpuMeterNamesEachProcessorOnlyWhenThereAreSeveral) {
    // A single load has no number, several are numbered from 1, a negative load is shown as 0, and
    // an empty list gives an empty text.
    EXPECT_EQ(FormatCpuLoads({12}), "12% CPU");
    EXPECT_EQ(FormatCpuLoads({12, 3}), "12% CPU1, 3% CPU2");
    EXPECT_EQ(FormatCpuLoads({-4, 100}), "0% CPU1, 100% CPU2");
    EXPECT_EQ(FormatCpuLoads({}), "");
}

}  // namespace
// The setting panes, the state and the clock keep the width of their texts; the meter of many
// processors takes what room is left and no more.
TEST(MainStatusBar, PanesKeepTheirTextWidthAndTheCpuMeterTakesTheRest) {
    QMainWindow window;
    // The window takes ownership of the bar in setStatusBar, so the test does not delete it.
    auto* bar = new CMainStatusBar(true);
    window.setStatusBar(bar);
    window.resize(1000, 300);
    window.show();
    auto* meter = bar->findChild<QLabel*>("cpuMeter");
    ASSERT_NE(meter, nullptr);
    // 32 loads of 100 make a text of 373 characters, far more than a window of 1000 pixels can
    // show.
    std::vector<int> loads(32, 100);
    meter->setText(FormatCpuLoads(loads));
    // A long pane text is set after the meter is full, so the room for it has to come from the
    // meter.
    bar->SetPane(SettingPane::DisplayFilter, "Display Filter: calls-to-the-lab.dft");
    QApplication::processEvents();
    std::vector<QLabel*> panes;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        // Hidden labels take no room in the layout, so their widths say nothing here.
        if (label != meter && label->isVisible()) {
            panes.push_back(label);
        }
    }
    ASSERT_GE(panes.size(), 8u) << "state, six settings and the clock";
    for (const QLabel* pane : panes) {
        EXPECT_GE(pane->width(), pane->sizeHint().width()) << pane->text().toStdString();
    }
    // Together the two bounds say that the meter is cut short but does not vanish.
    EXPECT_LT(meter->width(), meter->sizeHint().width()) << "the meter gives way";
    EXPECT_GT(meter->width(), 0);
}

}  // namespace tamsor::test
