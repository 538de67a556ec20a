#include <gmock/gmock.h>

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/frame/tamsor_ux_view.h"
#include "tests/app/frame/main_frame_fixture.h"

namespace tamsor::test {
namespace {

using testing::ElementsAre;
using testing::Pair;

// Seconds since the previous row, and since the previous row of a call, for every row of the list.
std::vector<std::pair<double, double>> RelativeTimes(const CFrameView& list) {
    std::vector<std::pair<double, double>> times;
    for (int row = 0; list.GetEntry(row); ++row) {
        const RowTimes entry = list.GetEntry(row)->GetTimes();
        times.emplace_back(entry.sincePreviousRow, entry.sincePreviousCallRow);
    }
    return times;
}

class RefreshPumpTest : public MainFrameTest {
protected:
    // Plain UDP at 0 and 3 s, SIP at 1 and 6 s.
    RefreshPumpTest() {
        const Host a("10.0.0.1", 5060);
        const Host b("10.0.0.2", 5060);
        const SipDialog dialog;
        PcapWriter writer(capture_);
        const auto at = [](int seconds) { return kCaptureStart + seconds * std::int64_t{1'000'000}; };
        writer.Write(UdpFrame(a.WithPort(7000), b.WithPort(7001), "noise"), at(0));
        writer.Write(UdpFrame(a, b, dialog.Request("INVITE")), at(1));
        writer.Write(UdpFrame(a.WithPort(7000), b.WithPort(7001), "noise"), at(3));
        writer.Write(UdpFrame(b, a, dialog.Response("603 Decline")), at(6));
    }

    void Load() {
        ASSERT_TRUE(frame_.Loader().OnOpenDocument(PathToQString(capture_), ForeignOpen::Allowed));
        TickUntilDone();
    }

    std::filesystem::path capture_ = folder_ / "mixed.pcap";
};

TEST_F(RefreshPumpTest, RowsMeasureFromThePreviousRowAndThePreviousRowOfACall) {
    Load();
    EXPECT_THAT(RelativeTimes(frame_.FrameList()),
                ElementsAre(Pair(0, 0), Pair(1, 0), Pair(2, 2), Pair(3, 5)));
}

TEST_F(RefreshPumpTest, FramesThatTheDisplayFilterHidesMoveNoBase) {
    DisplayFilterSet sip;
    sip.filter.SetEnabled(true);
    sip.filter.AddEvent(CTsqEvent(FilterCriterionId::SipPackets));
    document_.SetDisplayFilter(sip);
    Load();
    EXPECT_THAT(RelativeTimes(frame_.FrameList()), ElementsAre(Pair(0, 0), Pair(5, 5)));
}

TEST_F(RefreshPumpTest, TicksWithoutNewFramesOnlyCountOutsideAFileOperation) {
    Load();
    ASSERT_EQ(document_.GetStatusText(), "Done");
    document_.SetStatus(Activity::Idle, "Ready for more");
    for (int tick = 0; tick < 20; ++tick) {
        frame_.Pump().Tick();
    }
    EXPECT_EQ(document_.GetStatusText(), "Ready for more");
    EXPECT_EQ(RowCount(), 4);
}

// While a load goes on, the views take in new rows at most every so often; but once the engine has
// stored the last frame, its rows are shown at the next look, however soon after the last showing.
TEST_F(RefreshPumpTest, TheLastRowsOfALoadAreShownAsSoonAsTheEngineIsIdle) {
    document_.SetStatus(Activity::Loading, "Importing Capture...");
    CFrameDatabase& database = CFrameDatabase::Instance();
    const std::filesystem::path paths[] = {capture_};
    for (const int rows : {4, 8}) {
        ASSERT_EQ(database.ImportFile(paths), FileErrorCode::None);
        ASSERT_TRUE(database.IsIdle(std::chrono::seconds(10)));
        frame_.Pump().Tick();
        EXPECT_EQ(RowCount(), rows);
    }
}

// More frames than the store hands out at once, every third one a call of its own: each row, arrow and
// call reaches the views, in the order of the capture, whether the filter shows all frames or only SIP.
TEST_F(RefreshPumpTest, EveryRowOfALongCaptureReachesTheViewsInOrder) {
    constexpr int kFrames = 1000;
    const Host a("10.0.0.1", 5060);
    const Host b("10.0.0.2", 5060);
    std::vector<FrameNumber> everyFrame;
    std::vector<FrameNumber> sipFrames;
    {
        PcapWriter writer(capture_);
        for (int frame = 0; frame < kFrames; ++frame) {
            const std::int64_t at = kCaptureStart + frame * std::int64_t{1'000};
            if (frame % 3 == 0) {
                writer.Write(
                    UdpFrame(a, b, SipDialog{.callId = "call-" + std::to_string(frame)}.Request("INVITE")),
                    at);
                sipFrames.push_back(static_cast<FrameNumber>(frame));
            } else {
                writer.Write(UdpFrame(a.WithPort(7000), b.WithPort(7001), "noise"), at);
            }
            everyFrame.push_back(static_cast<FrameNumber>(frame));
        }
    }
    const auto shownFrames = [this] {
        std::vector<FrameNumber> frames;
        for (int row = 0; frame_.FrameList().GetEntry(row); ++row) {
            frames.push_back(frame_.FrameList().GetEntry(row)->GetFrameNumber());
        }
        return frames;
    };
    const int calls = static_cast<int>(sipFrames.size());
    for (const bool onlySip : {false, true}) {
        DisplayFilterSet filter;
        filter.filter.SetEnabled(onlySip);
        filter.filter.AddEvent(CTsqEvent(FilterCriterionId::SipPackets));
        document_.SetDisplayFilter(filter);
        Load();
        EXPECT_EQ(shownFrames(), onlySip ? sipFrames : everyFrame) << onlySip;
        EXPECT_EQ(frame_.MainView().CallList().Model().rowCount(), calls) << onlySip;
        EXPECT_EQ(frame_.MainView().Ladder().Ladder().GetEventCount(), calls) << onlySip;
    }
}

}  // namespace
}  // namespace tamsor::test
