#include "app/frame/call_window_map.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "tests/app/frame/main_frame_fixture.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;
using testing::Pair;

// Call windows that record what the main window asks of them.
class CallWindowsTest : public MainFrameTest {
protected:
    CallWindowsTest() {
        frame_.SetCallWindowOps({
            .create = [this](FrameItemKey call, QWidget*) -> QWidget* {
                if (call.frameNumber == kFailingFrame) {
                    throw std::runtime_error("no such call");
                }
                auto* window = new QWidget;
                window->setWindowTitle(QString("call %1/%2").arg(call.frameNumber).arg(call.itemIndex));
                return window;
            },
            .cascadeAndShow =
                [this](QWidget* window, int slot, bool reposition) {
                    log_ << Name(window) + QString(" slot %1%2").arg(slot).arg(reposition ? "" : " raised");
                },
            .setTimeFormat =
                [this](QWidget* window, TimeFormat format) {
                    log_ << Name(window) + QString(" format %1").arg(int(format));
                },
            .setBaseFrameTime = [this](QWidget* window,
                                       double time) { log_ << Name(window) + QString(" base %1").arg(time); },
            .title = [](QWidget* window) { return window->windowTitle(); },
        });
    }

    static QString Name(const QWidget* window) { return window->windowTitle(); }
    QStringList TakeLog() { return std::exchange(log_, {}); }

    static constexpr FrameNumber kFailingFrame = 99;
    QStringList log_;
};

TEST_F(CallWindowsTest, OneWindowForEachCallInTheNextSlotStartingFromTheDeltaBase) {
    CCallWindowMap& calls = frame_.CallWindows();
    QWidget* first = frame_.ShowAssociatedCall(16, kLayerItemIndex);
    QWidget* second = frame_.ShowAssociatedCall(0, kLayerItemIndex);
    QWidget* third = frame_.ShowAssociatedCall(16, 2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(frame_.ShowAssociatedCall(16, kLayerItemIndex), first);
    EXPECT_EQ(frame_.ShowAssociatedCall(kFailingFrame, 0), nullptr);
    EXPECT_EQ(calls.GetCount(), 3u);
    EXPECT_THAT(TakeLog(), ElementsAre("call 16/65535 slot 0", "call 16/65535 base 0",  //
                                       "call 0/65535 slot 1", "call 0/65535 base 0", "call 16/65535 base 0",
                                       "call 16/2 slot 2", "call 0/65535 base 0", "call 16/2 base 0",
                                       "call 16/65535 base 0", "call 16/65535 slot -1 raised"));

    frame_.Commands().Action(CommandId::CascadeCalls)->trigger();
    frame_.SetTimeDisplay(TimeFormat::DeltaToBase);
    // The frame list publishes its base time again for the new format.
    EXPECT_THAT(TakeLog(),
                ElementsAre("call 0/65535 slot 0", "call 16/2 slot 1", "call 16/65535 slot 2",
                            "call 0/65535 base 0", "call 16/2 base 0", "call 16/65535 base 0",
                            "call 0/65535 format 3", "call 16/2 format 3", "call 16/65535 format 3"));
    EXPECT_THAT(calls.GetMergeTargets(third),
                ElementsAre(Pair("call 0/65535", second), Pair("call 16/65535", first)));
}

TEST_F(CallWindowsTest, WindowsGoWhenTheyCloseAndWhenTheListIsCleared) {
    CCallWindowMap& calls = frame_.CallWindows();
    delete frame_.ShowAssociatedCall(3, kLayerItemIndex);
    EXPECT_EQ(calls.GetCount(), 0u);
    const QPointer<QWidget> kept = frame_.ShowAssociatedCall(4, kLayerItemIndex);
    calls.CloseAssociatedCall({5, kLayerItemIndex});
    EXPECT_EQ(calls.GetCount(), 1u);
    EXPECT_TRUE(calls.GetMergeTargets(kept).empty());
    document_.Clear();
    EXPECT_EQ(calls.GetCount(), 0u);
    EXPECT_TRUE(kept.isNull());
}

TEST_F(MainFrameTest, NoCallWindowOpensBeforeTheirOpsAreGiven) {
    frame_.SetCallWindowOps({});
    EXPECT_FALSE(IsEnabled(CommandId::CascadeCalls));
    EXPECT_EQ(frame_.ShowAssociatedCall(0, kLayerItemIndex), nullptr);
}

}  // namespace
}  // namespace tamsor::test
