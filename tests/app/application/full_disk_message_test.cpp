// A full disk is met on the engine's worker threads; the user must still see it, once, in a message box.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <chrono>
#include <thread>

#include "app/application/window_engine_host.h"
#include "engine/capture/frame_database.h"
#include "tests/support/packets/network_packets.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

void Feed(CFrameDatabase& database, int frames) {
    FrameBatch batch;
    for (int i = 0; i < frames; ++i) {
        batch.push_back(std::make_unique<CEthFrame>(
            test::UdpFrame(test::Host("10.0.0.1", 7000), test::Host("10.0.0.2", 7000), std::string(200, 'x')),
            FrameTime{1, static_cast<std::uint32_t>(i)}));
    }
    database.GetQueue().InsertBatch(batch);
    ASSERT_TRUE(database.IsIdle(60s));
}

// The texts of the message boxes shown once the posted messages have arrived.
std::vector<std::string> ShownTexts(test::ScriptedPrompts& prompts) {
    for (int i = 0; i < 100 && prompts.messages.empty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return prompts.TakeTexts();
}

TEST(FullDiskMessages, ASpillAndACaptureOnlyRunReachTheUserOnce) {
    test::ScriptedPrompts prompts;
    CWindowEngineHost host;
    const QSignalSpy stops(&host, &CWindowEngineHost::CaptureToFileStopRequested);
    const test::TempFolder folder;
    CFrameDatabase database;

    database.CreateStore(100'000, 10, 100);
    database.StartCapture();
    {
        const test::FileSizeLimit fullDisk(2'000);
        Feed(database, 1'000);
    }
    EXPECT_THAT(ShownTexts(prompts), ElementsAre(StartsWith("Unable to write to the frame cache")));
    database.StopCapture();

    COfflineCaptureSettings& settings = database.GetCaptureToFileSettings();
    settings.folder = folder.Path();
    database.SetCaptureMode(CaptureMode::CaptureToFiles);
    database.StartCapture();
    {
        const test::FileSizeLimit fullDisk(20'000);
        Feed(database, 1'000);
        // The writer meets the full disk while the capture runs, and asks for the stop.
        for (int i = 0; i < 500 && settings.framesWaiting != 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        database.StopCapture();
    }
    const std::vector<std::string> shown = ShownTexts(prompts);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0], StartsWith("Error - Unable To Save File\n\n" + folder.Path().string()));
    EXPECT_THAT(shown[0], HasSubstr(std::generic_category().message(EFBIG)));
    EXPECT_EQ(stops.count(), 1);
    database.Shutdown();
}

}  // namespace
}  // namespace tamsor
