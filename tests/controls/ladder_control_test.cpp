/*
 * Operates a visible ladder control with nodes and events through its calls and through simulated
 * mouse, wheel, tooltip and dialog input. The fixture fills it and records its click signals;
 * positions for clicks and pixel checks come from the hit items the ladder reports for its current
 * view. An event therefore has to be scrolled into view before a test can point at it. Printing,
 * metafile export, column fitting and stored colours are checked on the same ladder, and modal
 * dialogs are answered by handlers queued before the call that opens them.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSpinBox>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>

#include "controls/common/drawing.h"
#include "controls/common/prop_exchange.h"
#include "controls/ladder/emf_folder_dialog.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using testing::ElementsAre;
using Click = std::tuple<LadderButton, LadderAction, int, LadderItemKind>;

// Acts on the next modal dialog once its event loop runs.
template <class Dialog, class Action>
void WhenShown(Action action) {
    // The zero timer fires when an event loop next runs, which is the dialog's own. It must be set
    // before the call that opens the dialog, since that call does not return until the dialog
    // closes. Casting to a reference throws if another kind of widget is active.
    QTimer::singleShot(0, [action] { action(dynamic_cast<Dialog&>(*QApplication::activeModalWidget())); });
}

class LadderControl : public testing::Test {
protected:
    LadderControl() {
        for (int node = 0; node < 7; ++node) {
            ladder.SetNodeLabel(ladder.AddNode(), QString("N%1").arg(node));
        }
        // Events 0 to 44 all run from node 0 to node 1 and carry their own number as user data,
        // which shows later which of them were dropped.
        for (int event = 0; event < 45; ++event) {
            ladder.AddEvent(QString("E%1").arg(event), 0, 1, event);
        }
        ladder.resize(640, 400);
        // The ladder is shown and its pending events are handled first, so that the layout is
        // settled when a test asks for positions.
        ladder.show();
        QApplication::processEvents();
        QObject::connect(&ladder, &COrlLadderCtrl::MouseClick,
                         [this](LadderButton button, LadderAction action, int number, LadderItemKind kind) {
                             clicks.emplace_back(button, action, number, kind);
                         });
    }

    // On the shaft of an arrow, or on the bar of a node.
    QPoint PointOn(LadderItemKind kind, int number) const {
        const std::vector<LadderHitItem> items = ladder.HitItems();
        // An item that is not in view makes at() throw, because the search then ends at an index
        // equal to the size.
        const Box box =
            items.at(std::ranges::find(items, LadderItem{kind, number}, &LadderHitItem::item) - items.begin())
                .box;
        // Ten pixels above the bottom of the box keeps clear of an arrow's label.
        return {box.Center().x(), box.bottom - 10};
    }
    // Counts what is in view now, which serves the scroll tests as the size of a page.
    int Shown(LadderItemKind kind) const {
        return std::ranges::count(ladder.HitItems(), kind,
                                  [](const LadderHitItem& hit) { return hit.item.kind; });
    }
    QColor PixelAt(QPoint point) { return ladder.viewport()->grab().toImage().pixelColor(point); }
    void TurnWheel(int delta) {
        // The delta is Qt's angle delta, where 120 is one notch of a common wheel and a negative
        // value turns towards the user.
        QWheelEvent event({}, {}, {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ladder.viewport(), &event);
    }

    COrlLadderCtrl ladder;
    std::vector<Click> clicks;
};

TEST_F(LadderControl, KeepsTheNewestEvents) {
    // Setting the limit drops the events present but keeps the nodes.
    ladder.SetMaxEvents(150);
    EXPECT_EQ(ladder.GetEventCount(), 0);
    EXPECT_EQ(ladder.GetNodeCount(), 7);
    for (int i = 0; i < 150; ++i) {
        ladder.AddEvent("", 0, 1, i);
    }
    // The ladder is full at 150, so the oldest event goes and the others move down by one: the new
    // one is number 149, and number 0 now carries user data 1.
    EXPECT_EQ(ladder.AddEvent("last", 2, COrlLadderCtrl::kNextNode), 149);
    EXPECT_EQ(ladder.GetEventUserData(0), 1);
    // kNextNode is resolved against the origin: from node 2 it leads to node 3.
    EXPECT_EQ(ladder.Model().Event(149)->destination, 3);
    EXPECT_FALSE(ladder.GetEventUserData(150).isValid());

    // A limit of 0 still leaves room for one event, so the second one replaces the first and is
    // number 0 again.
    ladder.SetMaxEvents(0);
    ladder.AddEvent("", 0, 1);
    EXPECT_EQ(ladder.AddEvent("", 0, 1), 0);
}

TEST_F(LadderControl, ReportsClicksAndSelectsOnlyWithTheLeftButton) {
    using enum LadderItemKind;
    // The right button is reported like the left one but leaves the selection as it was.
    QTest::mouseClick(ladder.viewport(), Qt::RightButton, {}, PointOn(Event, 3));
    EXPECT_FALSE(ladder.IsSelected(Event));
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, PointOn(Node, 2));
    EXPECT_TRUE(ladder.IsSelected(Node));
    // This spot holds neither node nor event: the click clears the selection and is reported with
    // number -1.
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, {1, 1});
    EXPECT_FALSE(ladder.IsSelected(Node));

    EXPECT_THAT(clicks, ElementsAre(Click{LadderButton::Right, LadderAction::Down, 3, Event},
                                    Click{LadderButton::Right, LadderAction::Up, 3, Event},
                                    Click{LadderButton::Left, LadderAction::Down, 2, Node},
                                    Click{LadderButton::Left, LadderAction::Up, 2, Node},
                                    Click{LadderButton::Left, LadderAction::Down, -1, None},
                                    Click{LadderButton::Left, LadderAction::Up, -1, None}));
}

TEST_F(LadderControl, MovesOnlyASelectedNodeAndKeepsItInView) {
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, PointOn(LadderItemKind::Event, 1));
    EXPECT_FALSE(ladder.MoveNode(LadderDirection::Right));

    // An unknown label leaves the selection alone and still returns true, so the result does not
    // tell whether a node was found.
    EXPECT_TRUE(ladder.SelectNodeByLabel("unknown"));
    EXPECT_TRUE(ladder.IsSelected(LadderItemKind::Event));
    ladder.SelectNodeByLabel("N0");
    EXPECT_FALSE(ladder.MoveNode(LadderDirection::Left));
    // Each call moves the node one place and the loop ends at the refusal in the last place, 6.
    while (ladder.MoveNode(LadderDirection::Right)) {
    }
    EXPECT_EQ(ladder.GetNodePosition(0), 6);
    // The view has followed the node, so its first column is the one that puts the last of the
    // seven at the right edge.
    EXPECT_EQ(ladder.GetScrollPos(LadderBar::Columns), 7 - Shown(LadderItemKind::Node));
}

TEST_F(LadderControl, ScrollsByPagesAndStopsAtTheLastOne) {
    const int page = Shown(LadderItemKind::Event);
    // Two half notches add up to one, which scrolls a whole page.
    TurnWheel(-60);
    TurnWheel(-60);
    EXPECT_EQ(ladder.GetScrollPos(LadderBar::Rows), page);
    TurnWheel(-1200);
    // Returns the position before the call, here the furthest one, 45 less a page, where ten
    // notches had stopped. The -5 is then raised to 0.
    EXPECT_EQ(ladder.SetScrollPos(LadderBar::Rows, -5), 45 - page);
    EXPECT_EQ(ladder.GetScrollPos(LadderBar::Rows), 0);

    ladder.ScrollToBottom();
    // Shrinking the view while it is at the bottom must keep the last event, 44, in sight.
    ladder.resize(640, 200);
    QApplication::processEvents();
    EXPECT_EQ(ladder.HitItems().back().item.number, 44);
}

TEST_F(LadderControl, ArrowsShowTheirStateAndStayVisibleInADarkPalette) {
    const QPoint shaft = PointOn(LadderItemKind::Event, 2);
    EXPECT_EQ(PixelAt(shaft), Qt::black);
    // The arrow has no colour of its own yet, so it has to follow the palette and stay readable on
    // the new background.
    ladder.setPalette(QPalette(QColor(40, 40, 40)));
    EXPECT_GT(Contrast(PixelAt(shaft), ladder.GetBackColor()), kTextContrast);

    ladder.SetEventColor(2, Qt::green);
    EXPECT_EQ(PixelAt(shaft), Qt::green);
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, shaft);
    // Selection shows over the event's own green, and the mouse resting on the arrow shows over
    // the selection.
    EXPECT_EQ(PixelAt(shaft), Qt::cyan);
    // Sent straight to the viewport, so the result does not depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, shaft, shaft, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ladder.viewport(), &move);
    EXPECT_EQ(PixelAt(shaft), Qt::red);
}

// The band between a stream's first and last arrow is drawn in the colour the user chose, even a dark one
// on a white page (the call preferences' default fill, RGB 75, 75, 75).
TEST_F(LadderControl, FillsTheBandOfAnEventPairInItsOwnColour) {
    const QColor fill(75, 75, 75);
    ASSERT_TRUE(ladder.AddEventPair(2, 5, fill));
    ladder.FillEventPairs(true);
    QApplication::processEvents();
    // Events 3 and 4 both lie within the pair from 2 to 5, so the band must cover the space
    // between them.
    const QPoint third = PointOn(LadderItemKind::Event, 3);
    const QPoint fourth = PointOn(LadderItemKind::Event, 4);
    // Between two arrow lines inside the pair, clear of their labels, which sit over the middle.
    const QPoint inside(third.x() + ladder.GetColumnWidth() / 4, (third.y() + fourth.y()) / 2);
    EXPECT_EQ(PixelAt(inside), fill);
    const QPoint outside(inside.x(),
                         (PointOn(LadderItemKind::Event, 6).y() + PointOn(LadderItemKind::Event, 7).y()) / 2);
    EXPECT_EQ(PixelAt(outside), ladder.GetBackColor()) << "no band beyond the pair";
}

TEST_F(LadderControl, PrintsTheSamePagesAtEveryResolution) {
    const auto pagesAt = [this](int dotsPerInch) {
        // A single pixel is enough, since pages are only counted and the page size comes from the
        // rectangle: 7 by 6 inches at either resolution.
        QImage paper(1, 1, QImage::Format_RGB32);
        paper.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        QPainter painter(&paper);
        return ladder.PrintContents(painter, {0, 0, 7 * dotsPerInch, 6 * dotsPerInch},
                                    COrlLadderCtrl::PrintMode::CountPages);
    };
    EXPECT_EQ(pagesAt(600), 6);
    EXPECT_EQ(pagesAt(1200), 6);
}

TEST_F(LadderControl, SavesOneMetafileForEachPageInTheChosenFolder) {
    const test::TempFolder temp;
    std::filesystem::create_directory(temp / "A");
    QString refusal;
    WhenShown<EmfFolderDialog>([&](EmfFolderDialog& dialog) {
        auto* folder = dialog.findChild<QLineEdit*>("fileNameEdit");
        folder->setText((temp / "missing").c_str());
        // Queued before the key press, because the refusal opens its own modal box inside that
        // call and would otherwise wait for an answer.
        WhenShown<QMessageBox>([&](QMessageBox& message) {
            refusal = message.text();
            message.accept();
        });
        QTest::keyClick(folder, Qt::Key_Return);

        // The refusal left the dialog open, so a valid folder can be entered in the same one.
        folder->setText((temp / "A").c_str());
        // Replaces the 25 events a page that SaveAsEMF suggests below.
        dialog.findChild<QSpinBox*>("eventsPerPage")->setValue(20);
        dialog.accept();
    });

    EXPECT_TRUE(ladder.SaveAsEMF(25, 3));
    EXPECT_TRUE(refusal.contains("missing\" is not a valid choice."));
    EXPECT_EQ(ladder.GetEMFEvents(), 20);
    // 45 events at 20 a page need 3 pages and 7 nodes at 3 a page need 3 more across, which makes
    // 9 files numbered from 1.
    EXPECT_TRUE(std::filesystem::exists(temp / "A/A_0000009.emf"));
    EXPECT_FALSE(std::filesystem::exists(temp / "A/A_0000010.emf"));

    const std::string fourth = test::ReadFile(temp / "A/A_0000004.emf");
    // The metafile holds its text as UTF-16, so the search compares raw bytes, two for each
    // character.
    const auto shows = [&fourth](std::u16string_view text) {
        return fourth.find(reinterpret_cast<const char*>(text.data()), 0, text.size() * 2) !=
               std::string::npos;
    };
    // Pages run across the nodes first: files 1 to 3 show the first 20 events, and the fourth
    // starts again at node 0 with events 20 to 39.
    EXPECT_TRUE(shows(u"N2") && shows(u"E20") && shows(u"E39"));
    EXPECT_FALSE(shows(u"N3") || shows(u"E19") || shows(u"E40"));
}

TEST_F(LadderControl, AnExportThatWritesNothingFails) {
    const test::TempFolder temp;
    WhenShown<EmfFolderDialog>([](EmfFolderDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(ladder.SaveAsEMF(25, 5));

    // A folder with the name of the second file makes writing that page fail, and the whole export
    // reports failure.
    std::filesystem::create_directories(temp / "A/A_0000002.emf");
    EXPECT_FALSE(ladder.WriteEMFFiles((temp / "A").c_str(), {20, 3}));

    // Without events there is no page to write, which counts as a failure too.
    ladder.RemoveAllEvents();
    EXPECT_FALSE(ladder.WriteEMFFiles((temp / "B").c_str(), {20, 3}));
}

// While no width is set, the columns widen to the widest label up to a bound and never so far that the
// second lifeline leaves the view; past that a label is shortened and its arrow's tip shows it whole. A width
// that is set stays. The widths are the font's own, so this holds in whatever font the machine falls back to.
TEST_F(LadderControl, FitsItsColumnsToTheWidestLabelUntilAWidthIsSet) {
    constexpr LadderColumnFit kFit{.narrowest = 50, .usual = 100, .widest = 250};
    const QFontMetrics metrics(ladder.GetDisplayFont());
    const int arrowSize = static_cast<int>(ladder.GetArrowScale());
    // Lifelines stand a column and a gap apart; a label keeps a bar's half, its outline and an arrowhead
    // clear of either.
    const auto holds = [&](const QString& label) {
        // What is left for text between two lifelines, after taking half a bar (5), the outline
        // and an arrowhead off both sides.
        return ladder.GetColumnWidth() + LadderLayout::kGap - 2 * (5 + LadderLayout::kPenWidth + arrowSize) >=
               metrics.horizontalAdvance(label);
    };
    const auto tipAt = [this](QPoint point) {
        QHelpEvent help(QEvent::ToolTip, point, ladder.viewport()->mapToGlobal(point));
        QApplication::sendEvent(ladder.viewport(), &help);
        // The tip is turned from HTML back to plain text, so markup characters in a label survive
        // only if they were escaped.
        return QToolTip::isVisible() ? QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText()
                                     : QString();
    };
    ladder.FitColumnWidth(kFit);
    EXPECT_EQ(ladder.GetColumnWidth(), kFit.usual) << "short labels keep the usual width";

    const QString progress = "SIP->183 Session Progress";
    ladder.AddEvent(progress, 1, 0);
    // The added event is number 45, after the fixture's 0 to 44, and has to be in view before its
    // arrow can be pointed at.
    ladder.ScrollToBottom();
    EXPECT_TRUE(holds(progress));
    EXPECT_GT(ladder.GetColumnWidth(), kFit.usual);
    EXPECT_EQ(tipAt(PointOn(LadderItemKind::Event, 45)), "") << "a label shown whole has no tip";

    // The angle brackets are part of the label and must appear in the tip as written, not as bold
    // text.
    const QString facility = "H.225->Facility (terminalCapabilitySetAck, <b>terminalCapabilitySet</b>)";
    ladder.AddEvent(facility, 0, 1);
    ladder.ScrollToBottom();
    EXPECT_FALSE(holds(facility));
    EXPECT_LT(ladder.GetColumnWidth(), kFit.widest) << "this view has no room for two such columns";
    EXPECT_GE(Shown(LadderItemKind::Node), 2);
    EXPECT_EQ(tipAt(PointOn(LadderItemKind::Event, 46)), facility);

    ladder.resize(1600, 400);
    QApplication::processEvents();
    // With room for more, the label would still like a wider column but stops at the upper bound.
    EXPECT_EQ(ladder.GetColumnWidth(), kFit.widest);
    EXPECT_GE(Shown(LadderItemKind::Node), 2);

    // Where even the usual width would hide the second lifeline, the width gives way to the narrowest.
    ladder.resize(ladder.WidthShowing(2), 400);
    QApplication::processEvents();
    EXPECT_EQ(ladder.GetColumnWidth(), kFit.narrowest);
    EXPECT_EQ(Shown(LadderItemKind::Node), 2);
    // Too narrow for two, the view still shows the first whole column.
    ladder.resize(ladder.WidthShowing(2) - 1, 400);
    QApplication::processEvents();
    EXPECT_EQ(Shown(LadderItemKind::Node), 1);
    const Box bar = ladder.HitItems().front().box;
    // A column reaches half its width to either side of the lifeline, so its right edge must still
    // lie inside the view.
    EXPECT_LT(bar.right + ladder.GetColumnWidth() / 2, ladder.viewport()->width());

    ladder.resize(1600, 400);
    ladder.RemoveAllEvents();
    EXPECT_EQ(ladder.GetColumnWidth(), kFit.usual) << "the labels that widened it are gone";

    // An explicit width ends the fitting: even the longest label no longer widens the column and
    // is read from its tip.
    ladder.SetColumnWidth(120);
    ladder.AddEvent(facility, 0, 1);
    EXPECT_EQ(ladder.GetColumnWidth(), 120);
    EXPECT_EQ(tipAt(PointOn(LadderItemKind::Event, 0)), facility);
}

// Labels left to be written are measured when they come into view, and widen the ladder as a given one does.
TEST_F(LadderControl, ALabelWrittenWhenShownWidensTheColumnsToo) {
    // Hands out labels by key when asked: key 1 gives the long text, any other a short one that
    // fits the usual width.
    struct Source : LadderLabelSource {
        QString GetNodeLabel(std::uint64_t) const override { return {}; }
        QString GetEventLabel(const CLadderEvent& event) const override {
            return event.labelKey == 1 ? "SIP->183 Session Progress" : "RTP";
        }
    } source;
    ladder.SetLabelSource(&source);
    ladder.FitColumnWidth({.narrowest = 50, .usual = 100, .widest = 250});
    // The fixture's events came with their labels, so they are removed to leave just those written
    // on demand.
    ladder.RemoveAllEvents();
    ladder.AppendEvent({.origin = 0, .destination = 1, .labelKey = 0}, 0);
    ladder.AppendEvent({.origin = 0, .destination = 1, .labelKey = 1}, 1);
    ladder.ShowAppended();
    EXPECT_EQ(ladder.GetColumnWidth(), 100) << "nothing is written before it is shown";

    // Grabbing paints at once, which makes the ladder ask for the labels in view and measure them.
    ladder.viewport()->grab();
    const int arrowSize = static_cast<int>(ladder.GetArrowScale());
    EXPECT_GE(ladder.GetColumnWidth() + LadderLayout::kGap - 2 * (5 + LadderLayout::kPenWidth + arrowSize),
              QFontMetrics(ladder.GetDisplayFont()).horizontalAdvance("SIP->183 Session Progress"));
    // The source is a local that is destroyed before the ladder, so the ladder must let go of it
    // first.
    ladder.SetLabelSource(nullptr);
}

TEST_F(LadderControl, ColoursPersist) {
    ladder.SetArrowColor(QColor(1, 2, 3));
    QVariantMap stored;
    PropExchange save(stored, PropExchange::Direction::Save);
    ladder.DoPropExchange(save);
    // Colours are stored with red in the lowest byte: red 1, green 2 and blue 3 become 0x030201.
    EXPECT_EQ(stored["ArrowColor"].toUInt(), 0x030201U);

    COrlLadderCtrl other;
    // The saved ladder had no background set, so loading must replace this blue with the palette's
    // base colour instead of leaving it.
    other.SetBackColor(Qt::blue);
    PropExchange load(stored, PropExchange::Direction::Load);
    other.DoPropExchange(load);
    EXPECT_EQ(other.GetArrowColor(), QColor(1, 2, 3));
    EXPECT_EQ(other.GetBackColor(), other.palette().color(QPalette::Base));
}

}  // namespace
}  // namespace tamsor
