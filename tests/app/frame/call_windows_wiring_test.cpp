// The call windows as the main window keeps them: opened from every view, cascaded, and gone with the frames.
#include <gmock/gmock.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <iostream>
#include <optional>

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/calls/window/associated_call_dlg.h"
#include "app/frame/call_window_map.h"
#include "app/frame/tamsor_ux_view.h"
#include "tests/app/frame/main_frame_fixture.h"
#include "tests/support/qt/modal_script.h"

namespace tamsor::test {
namespace {

class CallWindowsWiringTest : public MainFrameTest {
protected:
    CallWindowsWiringTest() {
        const auto file = WriteNativeCapture(folder_ / "calls.tsq", 2, 0);
        EXPECT_TRUE(frame_.Loader().LoadFiles({PathToQString(file)}));
        TickUntilDone();
    }

    CCallWindowMap& Windows() const { return frame_.CallWindows(); }
};

TEST_F(CallWindowsWiringTest, EveryViewOpensTheOneWindowOfACallAndCascadeWaitsForIt) {
    ASSERT_EQ(RowCount(), 4);
    CFrameView& list = frame_.FrameList();
    emit frame_.MainView().CallList().AssociatedCallRequested(list.GetEntry(0)->GetFrameNumber(),
                                                              kLayerItemIndex);
    ASSERT_EQ(Windows().GetCount(), 1u);
    QWidget* first = Windows().Find({list.GetEntry(0)->GetFrameNumber(), kLayerItemIndex});
    ASSERT_NE(qobject_cast<CAssociatedCallDlg*>(first), nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(IsEnabled(CommandId::CascadeCalls));

    // The frame list and the ladder reach the same window; another call gets its own.
    emit list.AssociatedCallRequested(list.GetEntry(0)->GetFrameNumber(), kLayerItemIndex);
    emit frame_.MainView().Ladder().AssociatedCallRequested(list.GetEntry(0)->GetFrameNumber(),
                                                            kLayerItemIndex);
    EXPECT_EQ(Windows().GetCount(), 1u);
    emit list.AssociatedCallRequested(list.GetEntry(2)->GetFrameNumber(), kLayerItemIndex);
    ASSERT_EQ(Windows().GetCount(), 2u);
    QWidget* second = Windows().Find({list.GetEntry(2)->GetFrameNumber(), kLayerItemIndex});
    ASSERT_NE(second, nullptr);
    EXPECT_THAT(Windows().GetMergeTargets(first),
                testing::ElementsAre(testing::Pair(second->windowTitle(), second)));

    // Cascade puts every window back on its step, the first at the top.
    first->move(first->pos() + QPoint(300, 200));
    frame_.Commands().Action(CommandId::CascadeCalls)->trigger();
    EXPECT_LT(first->y(), second->y());
    EXPECT_LT(first->x(), second->x());

    // A window that the user closes is forgotten.
    second->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Windows().GetCount(), 1u);
}

TEST_F(CallWindowsWiringTest, ClearingTheFramesClosesTheWindowsThatShowThem) {
    const QPointer<QWidget> window =
        frame_.ShowAssociatedCall(frame_.FrameList().GetEntry(0)->GetFrameNumber(), kLayerItemIndex);
    ASSERT_TRUE(window);
    frame_.Commands().Action(CommandId::Clear)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Windows().GetCount(), 0u);
    EXPECT_TRUE(window.isNull());
}

// The call list's own settings are saved as the user toggles them; the open call windows keep what the
// user did in them. Only the Call page of the preferences builds them again.
TEST_F(CallWindowsWiringTest, CallListSettingsLeaveTheOpenCallWindowsAsTheyAre) {
    CFrameView& list = frame_.FrameList();
    auto* window = qobject_cast<CAssociatedCallDlg*>(
        frame_.ShowAssociatedCall(list.GetEntry(0)->GetFrameNumber(), kLayerItemIndex));
    ASSERT_NE(window, nullptr);
    COrlLadderCtrl& ladder = window->SingleCall().Ladder();
    QApplication::processEvents();
    // The user selects the call's second arrow, then marks the two frames of the other call.
    const auto hits = ladder.HitItems();
    const auto second = std::find_if(hits.begin(), hits.end(), [](const LadderHitItem& hit) {
        return hit.item == LadderItem{LadderItemKind::Event, 1};
    });
    ASSERT_NE(second, hits.end());
    // A point of the arrow's box that no lifeline covers.
    std::optional<QPoint> point;
    for (int x = second->box.left + 1; x < second->box.right && !point; ++x) {
        const QPoint candidate(x, (second->box.top + second->box.bottom) / 2);
        if (ladder.ItemAt(candidate) == second->item) {
            point = candidate;
        }
    }
    ASSERT_TRUE(point);
    QTest::mouseClick(ladder.viewport(), Qt::LeftButton, {}, *point);
    ASSERT_EQ(ladder.Model().Selection(), (LadderItem{LadderItemKind::Event, 1}));
    for (const int row : {2, 3}) {
        list.SelectRow(row, {.mark = true});
    }
    const CMarkSets marks = list.GetMarks();
    ASSERT_EQ(marks.Get(MarkSet::Marked).size(), 4u) << "the call's own two frames and the other call's";
    const int selectedRow = list.GetSelectedRow();

    QAction* autoScroll = frame_.MainView().CallList().findChild<QAction*>("autoScroll");
    ASSERT_NE(autoScroll, nullptr);
    QAction* restoreWidths = frame_.MainView().CallList().findChild<QAction*>("restoreColumnWidths");
    ASSERT_NE(restoreWidths, nullptr);
    for (QAction* command : {autoScroll, autoScroll, restoreWidths}) {
        command->trigger();
        QApplication::processEvents();
        for (const MarkSet set : {MarkSet::Marked, MarkSet::GroupStart, MarkSet::GroupMember}) {
            EXPECT_EQ(list.GetMarks().Get(set), marks.Get(set)) << static_cast<int>(set);
        }
        EXPECT_EQ(list.GetSelectedRow(), selectedRow);
        EXPECT_EQ(ladder.Model().Selection(), (LadderItem{LadderItemKind::Event, 1}));
    }

    // Looking at the Call page and pressing OK changes no call setting: the windows stay as they are.
    const ModalScript script("Preferences", [](QDialog& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabText(tab) == "Call") {
                tabs->setCurrentIndex(tab);
            }
        }
        QCoreApplication::processEvents();
        for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
                ok->click();
            }
        }
    });
    frame_.Commands().Action(CommandId::Preferences)->trigger();
    ASSERT_TRUE(script.Ran());
    QApplication::processEvents();
    EXPECT_EQ(ladder.Model().Selection(), (LadderItem{LadderItemKind::Event, 1}))
        << "the window was built again";
    for (const MarkSet set : {MarkSet::Marked, MarkSet::GroupStart, MarkSet::GroupMember}) {
        EXPECT_EQ(list.GetMarks().Get(set), marks.Get(set)) << static_cast<int>(set);
    }
    EXPECT_EQ(list.GetSelectedRow(), selectedRow);
}

}  // namespace
}  // namespace tamsor::test
