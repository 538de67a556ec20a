// A main window on its document, as the program builds it, with the refresh pump driven by the test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "app/application/window_engine_host.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_status_bar.h"
#include "app/frame/refresh_pump.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/qt_conversions.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/pcap_writer.h"
#include "tests/support/packets/sip_messages.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor::test {

// Writes a native capture of `calls` SIP calls of two messages each, the first sent at `start` seconds
// after kCaptureStart, the others a second apart.
inline std::filesystem::path WriteNativeCapture(const std::filesystem::path& path, int calls, int start) {
    // The messages are first written to a pcap beside the target, and that file stays: a capture
    // written to "a.tsq" leaves "a.tsq.pcap" in the folder too.
    const std::filesystem::path pcap = path.string() + ".pcap";
    {
        // The inner scope destroys the writer before ImportFile opens the pcap.
        PcapWriter writer(pcap);
        const Host caller("10.0.0.1", 5060);
        const Host callee("10.0.0.2", 5060);
        for (int call = 0; call < calls; ++call) {
            const SipDialog dialog{"call-" + std::to_string(start + call) + "@example.com"};
            // Times count microseconds: with start 10, call 1 sends its INVITE at kCaptureStart +
            // 11'000'000 and gets its answer 1000 later, a millisecond.
            const std::int64_t time = kCaptureStart + (start + call) * std::int64_t{1'000'000};
            writer.Write(UdpFrame(caller, callee, dialog.Request("INVITE", AudioSdp(caller.WithPort(4000)))),
                         time);
            writer.Write(UdpFrame(callee, caller, dialog.Response("486 Busy Here")), time + 1000);
        }
    }
    CFrameDatabase& database = CFrameDatabase::Instance();
    const std::filesystem::path paths[] = {pcap};
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(database.ImportFile(paths), FileErrorCode::None);
    EXPECT_TRUE(database.IsIdle(std::chrono::seconds(60)));
    EXPECT_EQ(database.SaveFile(path), FileErrorCode::None);
    // This is the one database that the window reads too, so a test writes its captures before it
    // loads frames that it wants to keep.
    database.Clear();
    return path;
}

class MainFrameTest : public testing::Test {
protected:
    static constexpr QSize kWindowSize{1200, 900};

    // An empty folder name selects the sample plugins under BinFolder().
    explicit MainFrameTest(const QString& pluginFolder = {})
        : frame_(document_, pluginFolder.isEmpty()
                                ? QString::fromStdString((BinFolder() / "SampleImportPlugins").string())
                                : pluginFolder) {
        // Stopped before events are first processed, so that no tick runs that the test did not
        // ask for.
        frame_.Pump().StopTimer();
        frame_.resize(kWindowSize);
        frame_.show();
        QApplication::processEvents();
    }

    // Ticks until the document is done, and answers how many ticks without new rows that took.
    int TickUntilDone(int limit = 2000) {
        // A tick that changes the row count sets this back to 0, so the answer is the quiet run at
        // the end, not a total. A document already at "Done" gives 0, and reaching the limit fails
        // nothing by itself.
        int emptyTicks = 0;
        for (int tick = 0; tick < limit && document_.GetStatusText() != "Done"; ++tick) {
            CFrameDatabase::Instance().IsIdle(std::chrono::seconds(10));
            const int rows = RowCount();
            frame_.Pump().Tick();
            QApplication::processEvents();
            emptyTicks = RowCount() == rows ? emptyTicks + 1 : 0;
        }
        return emptyTicks;
    }

    int RowCount() const { return frame_.FrameList().model()->rowCount(); }
    QString StatusText() const { return frame_.StatusBar().StateText().trimmed(); }
    QString PaneText(SettingPane pane) const { return frame_.StatusBar().PaneText(pane).trimmed(); }
    bool IsEnabled(CommandId id) { return frame_.Commands().Action(id)->isEnabled(); }

    // Members are built in this order and destroyed in reverse, so the window goes first, while
    // its document, the prompts and the preferences still exist.
    CTsqPreferenceManager preferences_;
    CWindowEngineHost host_;
    ScriptedPrompts prompts_;
    TempFolder folder_;
    CTamsorUxDoc document_;
    CMainFrame frame_;
};

}  // namespace tamsor::test
