/*
 * Drives a CFrameView over frames that were really imported from a capture file. The fixture
 * writes the capture, imports it into the shared database and adds one root row per frame, so row
 * n shows frame n and has entry number n + 1 until a test sorts, reloads or drops rows. Tests act
 * through the view's methods, its named actions or mouse events, and then read cells, marks,
 * selection and signals. Answers to message boxes and file dialogs have to be queued before the
 * action that asks for them. Database and preferences are shared by the whole process, so SetUp
 * sets them anew before it builds the view.
 */
#include "app/views/frame_list/frame_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/list_printing.h"
#include "app/views/decode/decode_tree_bar.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

// Far more than any test here stores, so nothing drops unless a test sets a smaller limit.
constexpr std::uint32_t kAll = 100'000;
constexpr std::uint16_t kRoot = kLayerItemIndex;
const test::Host kAlice{"10.0.0.1", 5060};
const test::Host kBob{"10.0.0.2", 5060};

// Ten SIP frames 20 ms apart, of which rows 2 and 7 are INVITEs, in a list of their own.
class FrameViewTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<test::Packet> frames;
        for (int frame = 0; frame < 10; ++frame) {
            test::SipDialog dialog;
            dialog.sequence = frame + 1;
            const char* method = frame == 2 || frame == 7 ? "INVITE" : "OPTIONS";
            // The destination port rises with the frame number, from 5060 to 5069. Sorting by port
            // therefore has one right order, and a port names its frame.
            frames.push_back(test::UdpFrame(kAlice, kBob.WithPort(5060 + frame), dialog.Request(method)));
        }
        const std::filesystem::path path = folder_ / "calls.pcap";
        test::WritePcap(path, frames);
        CFrameDatabase& database = CFrameDatabase::Instance();
        // A new store numbers its frames from 0 again, whatever earlier tests imported.
        database.CreateStore(kAll, kAll, kAll);
        ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
        // Another test leaves this limit at 0, and a view built under it would hold no rows. It
        // has to be set before the view exists.
        thePreferences().memoryLimit.maxFrames = kAll;
        thePreferences().frameList.timeDisplay = TimeFormat::DateAndTime;
        view_.emplace();
        AddFrames(0, 10);
    }
    void TearDown() override { view_.reset(); }

    // Adds one root row for each stored frame from first up to, but not including, end. The frames
    // must be in the database already, since the layer and its capture time are read from there. A
    // missing frame fails the test and ends this helper, but not its caller.
    void AddFrames(FrameNumber first, FrameNumber end) {
        const CLayerStore& store = CFrameDatabase::Instance().GetStore();
        for (FrameNumber number = first; number < end; ++number) {
            const LayerHandle layer = store.GetFrame(number);
            ASSERT_TRUE(layer);
            const double time = static_cast<double>(layer->GetCaptureMicroseconds()) / 1e6;
            // The second time is the gap to the previous frame: none for frame 0, otherwise the 20
            // ms at which the capture was written. It is what the DeltaToPrevious format shows
            // later.
            view_->AddFrame(number, *layer, {time, number == 0 ? 0 : 0.02, 0});
        }
        // Comes after the loop and is given the number of rows just added; the tests read the rows
        // only after this call.
        view_->UpdateItemCount(static_cast<int>(end - first));
    }

    // Matches rows 2 and 7 of the fixture's capture.
    static CFrameFilter InviteFilter() {
        CFrameFilter filter;
        filter.SetEnabled(true);
        filter.AddEvent(CTsqEvent(FilterCriterionId::SipInvite));
        return filter;
    }

    // Reads the frame numbers from top to bottom, so that one comparison checks both the order and
    // the number of rows.
    std::vector<FrameNumber> Frames() const {
        std::vector<FrameNumber> frames;
        for (int row = 0; row < view_->GetItemCount(); ++row) {
            frames.push_back(view_->GetEntry(row)->GetFrameNumber());
        }
        return frames;
    }

    // The row must exist, as its entry is dereferenced without a check.
    std::string Cell(int row, FrameColumn column) const {
        return view_->GetRowText(*view_->GetEntry(row), column);
    }

    // Looks an action up by its object name. An unknown name gives null, so the names used here
    // must stay equal to those the view sets.
    QAction* Command(const char* name) const { return view_->findChild<QAction*>(name); }

    test::TempFolder folder_;
    test::ScriptedPrompts prompts_;
    // Built in SetUp rather than with the fixture, because the preferences have to be in place
    // first.
    std::optional<CFrameView> view_;
};

TEST_F(FrameViewTest, MarksAllMatchesAndSelectsTheFirst) {
    EXPECT_TRUE(view_->MarkAll(InviteFilter()));
    // Marks hold entry numbers, which are one above the row here: rows 2 and 7 are entries 3 and
    // 8.
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Marked), (std::set<EntryNumber>{3, 8}));
    EXPECT_EQ(view_->GetSelectedRow(), 2);
    EXPECT_EQ(view_->GetMarkedFrameNumbers(), (std::vector<FrameNumber>{2, 7}));
    // F3 goes on from the selection and wraps around.
    EXPECT_TRUE(view_->FindAgain(false));
    EXPECT_EQ(view_->GetSelectedRow(), 7);
    EXPECT_TRUE(view_->FindAgain(false));
    EXPECT_EQ(view_->GetSelectedRow(), 2);
    // Searching backwards from row 2 finds no match above it and wraps to the last one, row 7.
    // Wrapping in either direction shows no message.
    EXPECT_TRUE(view_->FindAgain(true));
    EXPECT_EQ(view_->GetSelectedRow(), 7);
    EXPECT_TRUE(prompts_.TakeTexts().empty());

    CFrameFilter nothing;
    nothing.SetEnabled(true);
    nothing.AddEvent(CTsqEvent(FilterCriterionId::SipBye));
    // A search without a match reports it in a message and leaves the selection where it was.
    EXPECT_FALSE(view_->FindNext(nothing, false));
    EXPECT_EQ(prompts_.TakeTexts(), (std::vector<std::string>{"Nothing Found!!!"}));
    EXPECT_EQ(view_->GetSelectedRow(), 7);
    // The filter of a new list finds every row.
    EXPECT_TRUE(view_->FindNext(CFrameFilter(), false));
    EXPECT_EQ(view_->GetSelectedRow(), 8);
}

TEST_F(FrameViewTest, FormatsRowsOfStoredAndDroppedFrames) {
    // The frame column counts from 1, so frame 3 reads "4".
    EXPECT_EQ(Cell(3, FrameColumn::Frame), "4");
    EXPECT_NE(Cell(3, FrameColumn::Summary).find("OPTIONS"), std::string::npos);
    EXPECT_EQ(Cell(3, FrameColumn::SourceAddress), "10.0.0.1");
    EXPECT_EQ(Cell(3, FrameColumn::DestinationPort), "5063");
    EXPECT_EQ(Cell(3, FrameColumn::Size).ends_with(" bytes"), true);

    CFrameRowFormatter formatter;
    const struct {
        std::uint16_t item;
        const char* frame;
    } items[] = {{kRoot, "12"}, {0, "12 - 1"}, {1, "12 - 2"}, {2, "12 - 3"}};
    for (const auto& item : items) {
        // An entry paired with an empty FrameItem is a row whose frame has left the store. Its
        // number still comes from the key, with items counted from 1 like frames, so {11, 0} reads
        // "12 - 1"; what would need the stored frame is replaced or left blank.
        const CFrameListEntry entry(1, {11, item.item}, {});
        EXPECT_EQ(formatter.GetText(entry, FrameItem(), FrameColumn::Frame), item.frame);
        EXPECT_EQ(formatter.GetText(entry, FrameItem(), FrameColumn::Summary), "*** Frame Not Available ***");
        EXPECT_EQ(formatter.GetText(entry, FrameItem(), FrameColumn::Time), "");
    }
}

TEST_F(FrameViewTest, CopiesTheHeaderAndTheMarkedRowsInListOrder) {
    view_->SelectRow(5, {.mark = true});
    view_->SelectRow(1, {.mark = true});
    // Row 8 is selected but not marked, and is copied all the same. The rows come out as 1, 5, 8,
    // not in the order in which they were picked.
    view_->SelectRow(8, {});
    const QStringList lines = view_->BuildCopyText().split("\r\n");
    // A header, three rows and the empty piece behind the last line end make five.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].toStdString(),
              "Frame,Date/Time as: mm/dd/yy hh:mm:ss.uuuuuu,Summary,Size,Src Addr,Dst Addr,Src Port,Dst Port,"
              "Adapter");
    EXPECT_TRUE(lines[1].startsWith("2,"));
    EXPECT_TRUE(lines[2].startsWith("6,"));
    EXPECT_TRUE(lines[3].startsWith("9,"));
    EXPECT_EQ(lines[4], "");
}

TEST_F(FrameViewTest, SavesTheListAsCsv) {
    const std::filesystem::path path = folder_ / "list.csv";
    view_->SetDocumentTitle("calls.pcap");
    // Queued in the order of use: first the confirmation, then the file name.
    prompts_.WillAnswer(Answer::Yes);
    prompts_.WillChooseFile(QString::fromStdString(path.string()));
    Command("saveAsCsv")->trigger();
    EXPECT_EQ(prompts_.TakeTexts().front(), "The Frame List contains 10 elements.\n\nContinue saving?");
    const std::string csv = test::ReadFile(path);
    const std::string head =
        "Frame List for calls.pcap\r\n\r\n"
        "Frame,Date/Time as: mm/dd/yy hh:mm:ss.uuuuuu,Summary,Size,Src Addr,Dst Addr,Src Port,Dst "
        "Port,Adapter\r\n"
        "1,";
    EXPECT_EQ(csv.substr(0, head.size()), head);
    // Title, blank line and header make three lines, and the ten rows bring it to 13.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 13);
}

TEST_F(FrameViewTest, CountsThePagesOfTheFrameSummary) {
    QPdfWriter printer((folder_ / "summary.pdf").c_str());
    // Declared after the printer so that it is destroyed first; a painter must not outlive the
    // device it paints on.
    QPainter painter(&printer);
    PrintSection section{.painter = painter, .printer = printer, .countOnly = true};
    // With the flag false there is nothing to print until a row is selected, which gives no pages.
    // With it true the list itself is printed, and its ten rows fit on one page.
    EXPECT_EQ(view_->PrintSummary(section, false), 0);
    EXPECT_EQ(view_->PrintSummary(section, true), 1);
    section.countOnly = false;
    view_->SelectRow(3, {});
    EXPECT_EQ(view_->PrintSummary(section, false), 1);
}

TEST_F(FrameViewTest, SortsByAColumnAndFindsRowsAfterwards) {
    view_->SelectRow(4, {});
    view_->SortByColumn(FrameColumn::DestinationPort);
    // Sorting by the same column a second time turns the order round, so the highest port comes
    // first.
    view_->SortByColumn(FrameColumn::DestinationPort);
    EXPECT_EQ(Frames(), (std::vector<FrameNumber>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // The clicked row stays selected wherever it went.
    EXPECT_EQ(view_->GetSelectedRow(), 5);
    EXPECT_EQ(view_->FindFrameRow({2, kRoot}), 7);
    // Entry 2 is frame 1, which is at row 9 - 1 = 8 in descending order.
    ASSERT_TRUE(view_->SelectFrameByEntryNumber(2, {}));
    EXPECT_EQ(view_->GetSelectedRow(), 8);

    // Descending by frame, then new rows come in behind.
    view_->SortByColumn(FrameColumn::Frame);
    view_->SortByColumn(FrameColumn::Frame);
    CFrameDatabase& database = CFrameDatabase::Instance();
    const std::filesystem::path more = folder_ / "more.pcap";
    test::WritePcap(more, {test::UdpFrame(kBob, kAlice, test::SipDialog().Response("200 OK"))});
    // A second import goes on in the same store, so its single frame gets number 10.
    ASSERT_EQ(database.ImportFile({&more, 1}), FileErrorCode::None);
    AddFrames(10, 11);
    EXPECT_EQ(Frames().back(), 10u);
    // The new row stays at the end although descending order would put it on top: rows that arrive
    // are not sorted in. The ten sorted rows keep their places, with frame 9 at row 0 and entry 1
    // at row 9.
    EXPECT_EQ(view_->FindFrameRow({10, kRoot}), 10);
    EXPECT_EQ(view_->FindFrameRow({9, kRoot}), 0);
    EXPECT_EQ(view_->FindEntryRow(1), 9);
}

TEST_F(FrameViewTest, MeasuresFromTheDeltaBaseRow) {
    view_->SetTimeFormat(TimeFormat::DeltaToBase);
    // Without a base row, times count from the oldest stored frame.
    EXPECT_EQ(Cell(3, FrameColumn::Time), "00:00:00.060000");
    // Frame 4 lies at 80 ms. Frame 3 at 60 ms is then 20 ms before it and gets a minus sign, and
    // frame 6 at 120 ms is 40 ms after it.
    view_->SetDeltaTimeBase({4, kRoot});
    EXPECT_EQ(Cell(3, FrameColumn::Time), "-00:00:00.020000");
    EXPECT_EQ(Cell(6, FrameColumn::Time), "00:00:00.040000");
    EXPECT_TRUE(view_->GetMarks().Contains(MarkSet::DeltaBase, 5));

    // A re-decode keeps the base, and with it the times.
    const SavedMarkList marks = view_->SaveMarks();
    // Empties the list, as a re-decode does. The marks are saved before this and restored after
    // the rows are back, since they refer to rows.
    view_->OnInitialUpdate();
    view_->SetTimeFormat(TimeFormat::DeltaToBase);
    AddFrames(0, 10);
    view_->RestoreMarks(marks);
    EXPECT_EQ(Cell(6, FrameColumn::Time), "00:00:00.040000");
    EXPECT_TRUE(view_->GetMarks().Contains(MarkSet::DeltaBase, 5));

    // A format that needs no base row also removes the base mark.
    view_->SetTimeFormat(TimeFormat::DeltaToPrevious);
    EXPECT_TRUE(view_->GetMarks().IsEmpty(MarkSet::DeltaBase));
    EXPECT_EQ(Cell(6, FrameColumn::Time), "000.020000");
}

TEST_F(FrameViewTest, MeasuresFromTheOldestStoredFrameWithoutABase) {
    CFrameDatabase& database = CFrameDatabase::Instance();
    const std::filesystem::path path = folder_ / "calls.pcap";
    // Room for eight frames: importing ten pushes out frames 0 and 1, and the oldest one left is
    // frame 2.
    database.CreateStore(8, 8, 8);
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    ASSERT_EQ(GetStoredFrames().first, 2u);
    view_->OnInitialUpdate();
    // Starts at 2 because the helper needs frames that are still stored. Row 0 is now frame 2, so
    // row 3 is frame 5, 60 ms later.
    AddFrames(2, 10);
    view_->SetTimeFormat(TimeFormat::DeltaToBase);
    EXPECT_EQ(Cell(0, FrameColumn::Time), "00:00:00.000000");
    EXPECT_EQ(Cell(3, FrameColumn::Time), "00:00:00.060000");
}

TEST_F(FrameViewTest, KeepsMarksAndColoursAcrossARedecode) {
    view_->SelectRow(2, {.mark = true});
    view_->SelectRow(5, {.mark = true});
    view_->SelectRow(5, {});
    // Row 5 is both marked and selected here, and becomes entry 6 of the blue set.
    Command("markAsBlue")->trigger();
    view_->SelectRow(6, {});
    // Rows that carry a colour keep it.
    Command("changeMarkedToRed")->trigger();
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Red), (std::set<EntryNumber>{3, 7}));
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Blue), (std::set<EntryNumber>{6}));

    const SavedMarkList marks = view_->SaveMarks();
    view_->OnInitialUpdate();
    // Adding the same frames in the same order gives the rows their old numbers again, so the sets
    // can be compared with those from before.
    AddFrames(0, 10);
    EXPECT_TRUE(view_->GetMarks().IsEmpty(MarkSet::Marked));
    view_->RestoreMarks(marks);
    // Row 6 was coloured while it was selected, but never marked, so its entry 7 is missing here.
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Marked), (std::set<EntryNumber>{3, 6}));
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Red), (std::set<EntryNumber>{3, 7}));
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Blue), (std::set<EntryNumber>{6}));

    // Removes the colours too, not just the marks.
    view_->ClearMarks();
    EXPECT_TRUE(view_->GetMarks().IsEmpty(MarkSet::Red));
}

TEST_F(FrameViewTest, StepsThroughRowsAndMarkedRows) {
    view_->SelectRow(1, {.mark = true});
    view_->SelectRow(6, {.mark = true});
    view_->SelectRow(3, {});
    // Given a mark set, the key jumps to the next row in that set and passes over rows 4 and 5.
    EXPECT_TRUE(view_->HandleKey(Qt::Key_Down, MarkSet::Marked));
    EXPECT_EQ(view_->GetSelectedRow(), 6);
    // Nothing marked further down: the selection stays.
    EXPECT_TRUE(view_->HandleKey(Qt::Key_Down, MarkSet::Marked));
    EXPECT_EQ(view_->GetSelectedRow(), 6);
    EXPECT_TRUE(view_->HandleKey(Qt::Key_Up, MarkSet::Marked));
    EXPECT_EQ(view_->GetSelectedRow(), 1);
    EXPECT_TRUE(view_->HandleKey(Qt::Key_Up));
    EXPECT_EQ(view_->GetSelectedRow(), 0);
    // A plain step returns false at either end of the list. A jump within a mark set returned true
    // above even when there was nowhere to go.
    EXPECT_FALSE(view_->HandleKey(Qt::Key_Up));
    view_->SelectRow(9, {});
    EXPECT_FALSE(view_->HandleKey(Qt::Key_Down));
    EXPECT_EQ(view_->GetSelectedRow(), 9);
}

TEST_F(FrameViewTest, TogglesRangesFromTheShiftAnchor) {
    // The view needs a size and has to be shown, or the rows would have no rectangles to click in.
    view_->resize(1200, 600);
    view_->show();
    const auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint point = view_->visualRect(view_->model()->index(row, 2)).center();
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, modifiers, point);
    };
    const auto marked = [this] { return view_->GetMarks().Get(MarkSet::Marked); };
    // The first shift-click sets the anchor at row 2 and marks nothing.
    click(2, Qt::ShiftModifier);
    EXPECT_TRUE(marked().empty());
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(marked(), (std::set<EntryNumber>{3, 4, 5}));
    // The anchor is still row 2, not the row clicked last. Rows 2 and 3 are toggled off, and entry
    // 5 is left from the range before.
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(marked(), (std::set<EntryNumber>{5}));
    // Toggles one row without touching the others, and selects it.
    click(7, Qt::ControlModifier);
    EXPECT_EQ(marked(), (std::set<EntryNumber>{5, 8}));
    EXPECT_EQ(view_->GetSelectedRow(), 7);

    // Created only now, so that the clicks above are not counted.
    QSignalSpy shown(&*view_, &CFrameView::DisplayFrameRequested);
    click(8, Qt::NoModifier);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.front()[0].value<FrameNumber>(), 8u);
    EXPECT_EQ(view_->GetLastClickedEntry()->GetEntryNumber(), 9u);

    // The right button moves the highlight, and the decode panes follow it.
    QTest::mousePress(view_->viewport(), Qt::RightButton, {},
                      view_->visualRect(view_->model()->index(3, 2)).center());
    EXPECT_EQ(view_->GetSelectedRow(), 3);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.back()[0].value<FrameNumber>(), 3u);
    QTest::mouseRelease(view_->viewport(), Qt::RightButton, {},
                        view_->visualRect(view_->model()->index(3, 2)).center());
}

TEST_F(FrameViewTest, MarksTheGroupOfTheSelectedPacket) {
    // The list owns both groups; merged and group are plain pointers into it and are valid as long
    // as it lives.
    FrameGroupList groups;
    CFrameGroup* merged = groups.emplace_back(std::make_unique<CFrameGroup>()).get();
    merged->packets = {{8, kRoot}, {9, kRoot}};
    CFrameGroup* group = groups.emplace_back(std::make_unique<CFrameGroup>()).get();
    // Frame 42 has no row in the list. It must be passed over without harm to the other members.
    group->packets = {{2, kRoot}, {4, kRoot}, {6, kRoot}, {42, kRoot}};
    group->mergedGroups = {merged};

    view_->SelectRow(4, {.highlightGroup = true, .groups = &groups});
    // The merged group counts as part of the selected one: frames 2, 4, 6 and 8, 9 are marked. The
    // first packet of each group, frame 2 and frame 8, is a start.
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::GroupMember), (std::set<EntryNumber>{3, 5, 7, 9, 10}));
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::GroupStart), (std::set<EntryNumber>{3, 9}));
    // Without highlightGroup the members are cleared and not marked again, but the starts still
    // are.
    view_->SelectRow(6, {.clearMarks = true, .groups = &groups});
    EXPECT_TRUE(view_->GetMarks().IsEmpty(MarkSet::GroupMember));
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::GroupStart), (std::set<EntryNumber>{3, 9}));
    // A packet of no group marks nothing.
    view_->SelectRow(5, {.clearMarks = true, .highlightGroup = true, .groups = &groups});
    EXPECT_TRUE(view_->GetMarks().IsEmpty(MarkSet::GroupStart));
}

TEST_F(FrameViewTest, AsksForWhatItsCommandsNeed) {
    QSignalSpy decodeAs(&*view_, &CFrameView::DecodePacketAsRequested);
    QSignalSpy save(&*view_, &CFrameView::SaveMarkedPacketsRequested);
    QSignalSpy call(&*view_, &CFrameView::AssociatedCallRequested);
    view_->SelectRow(5, {.mark = true});
    view_->SelectRow(3, {});
    // Takes the selected row 3, not the marked row 5: its ports are 5060 and 5060 + 3.
    Command("decodePacketAs")->trigger();
    ASSERT_EQ(decodeAs.count(), 1);
    EXPECT_EQ(decodeAs.front()[0].value<std::uint16_t>(), 5060);
    EXPECT_EQ(decodeAs.front()[1].value<std::uint16_t>(), 5063);
    EXPECT_EQ(decodeAs.front()[2].value<LayerTypeId>(), LayerTypeId::Udp);
    // Here the selected row is added to the marked ones, and the frame numbers are sent in
    // ascending order.
    Command("saveMarked")->trigger();
    ASSERT_EQ(save.count(), 1);
    EXPECT_EQ(save.front()[0].value<std::vector<FrameNumber>>(), (std::vector<FrameNumber>{3, 5}));
    Command("associatedCall")->trigger();
    ASSERT_EQ(call.count(), 1);
    EXPECT_EQ(call.front()[0].value<FrameNumber>(), 3u);
}

TEST_F(FrameViewTest, NamesTheStateOfARowOverItsIcon) {
    std::string invite = test::SipDialog().Request("INVITE");
    // Replaces the 17 characters of the header with a length that is no number, which makes the
    // frame malformed and gives its row an icon.
    invite.replace(invite.find("Content-Length: 0"), 17, "Content-Length: bad");
    CFrameDatabase& database = CFrameDatabase::Instance();
    const std::filesystem::path path = folder_ / "bad.pcap";
    test::WritePcap(path, {test::UdpFrame(kAlice, kBob, invite)});
    ASSERT_EQ(database.ImportFile({&path, 1}), FileErrorCode::None);
    AddFrames(10, 11);
    view_->resize(1200, 600);
    view_->show();

    const auto tipAt = [this](int row, int x) {
        const QRect cell = view_->visualRect(view_->model()->index(row, 0));
        const QPoint point(cell.left() + x, cell.center().y());
        // Sent straight to the viewport, so the test need not move the mouse and wait for the tip.
        QHelpEvent request(QEvent::ToolTip, point, view_->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view_->viewport(), &request);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Only the icon of a row that has one gives a tip; a tip, once shown, takes a while to go.
    EXPECT_EQ(tipAt(9, 8), "");
    EXPECT_EQ(tipAt(10, 60), "");
    EXPECT_TRUE(tipAt(10, 8).contains("Malformed"));
}

TEST_F(FrameViewTest, StepsFromTheDecodeBarToColouredRows) {
    // A local of the test, so it is gone before TearDown destroys the view it points to.
    CDecodeTreeBar bar;
    QAction* nextBlue = bar.findChild<QAction*>("nextBlue");
    QAction* previousBlue = bar.findChild<QAction*>("previousBlue");
    ASSERT_TRUE(nextBlue && previousBlue);
    // Without a list the buttons do nothing.
    nextBlue->trigger();
    bar.SetFrameView(&*view_);
    EXPECT_FALSE(nextBlue->isEnabled());
    view_->SelectRow(6, {});
    Command("markAsBlue")->trigger();
    // The button follows the marks as they change: the first blue row enables it without another
    // SetFrameView.
    EXPECT_TRUE(nextBlue->isEnabled());
    view_->SelectRow(2, {});
    nextBlue->trigger();
    EXPECT_EQ(view_->GetSelectedRow(), 6);
    bar.findChild<QAction*>("previousPacket")->trigger();
    EXPECT_EQ(view_->GetSelectedRow(), 5);
    // The blue row 6 lies below row 5 and there is none above, so the selection stays.
    previousBlue->trigger();
    EXPECT_EQ(view_->GetSelectedRow(), 5);
}

TEST_F(FrameViewTest, ForgetsWhatNamedTheRowsThatAFullListDrops) {
    thePreferences().memoryLimit.maxFrames = 4;
    // Starts the list again under the new limit; the rows from SetUp were added under the old one.
    view_->OnInitialUpdate();
    AddFrames(0, 4);
    view_->SelectRow(0, {.mark = true});
    view_->SelectRow(3, {.mark = true});
    // Six rows under a limit of 4 drop entries 1 and 2. The mark on entry 1 goes with its row,
    // while entry 4 moves from row 3 to row 1 and keeps both mark and selection.
    AddFrames(4, 6);
    EXPECT_EQ(Frames(), (std::vector<FrameNumber>{2, 3, 4, 5}));
    EXPECT_EQ(view_->GetMarks().Get(MarkSet::Marked), (std::set<EntryNumber>{4}));
    EXPECT_EQ(view_->GetSelectedRow(), 1);
    EXPECT_EQ(view_->GetMarkedFrameNumbers(), (std::vector<FrameNumber>{3}));
    EXPECT_FALSE(view_->SelectFrame({0, kRoot}, {}));

    thePreferences().memoryLimit.maxFrames = 0;
    view_->OnInitialUpdate();
    AddFrames(0, 3);
    EXPECT_EQ(view_->GetItemCount(), 0);
}

}  // namespace
}  // namespace tamsor
