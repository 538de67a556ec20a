// The call windows as the main window keeps them: opened from every view, cascaded, and gone with the frames.
#include <gmock/gmock.h>

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/calls/window/associated_call_dlg.h"
#include "app/frame/call_window_map.h"
#include "app/frame/tamsor_ux_view.h"
#include "tests/app/frame/main_frame_fixture.h"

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

}  // namespace
}  // namespace tamsor::test
