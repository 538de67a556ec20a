// How long a call window takes to open, against the load of its capture, and how fast the call list
// scrolls with 30,000 calls. Usage: call_window_bench FOLDER, where tamsor-generate-captures has written
// media.pcap and signalling.pcap. Needs no screen.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/calls/media/stream_media.h"
#include "app/calls/window/associated_call_dlg.h"
#include "app/calls/window/media_page.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "engine/calls/flow/frame_walk.h"
#include "engine/capture/frame_database.h"

namespace tamsor {
namespace {

// Serves in Load as both the store's frame limit and its in-memory limit, and in main as the
// preferences' frame limit. Keep the three equal, so that a capture below four million frames is
// not cut or spilled halfway through a measurement.
constexpr std::uint32_t kStoreSize = 4'000'000;
constexpr int kScrollSteps = 50;

// Runs the work on the calling thread and returns when it is done. Counting in nanoseconds keeps
// fractions: 1,500,000 ns gives 1.5 ms, where whole milliseconds would hide most of a fast
// repaint.
double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The frame list is declared first, so it is built before and destroyed after the two views that
// are given its address.
struct Views {
    CFrameView frameList;
    CLadderView ladder;
    CCallListView calls;

    Views() {
        ladder.SetFrameList(&frameList);
        calls.SetFrameList(&frameList);
    }
};

// Loads the capture and turns its frames into rows, as opening it in the program does.
double Load(const std::filesystem::path& capture, Views& views) {
    return Milliseconds([&] {
        CFrameDatabase& database = CFrameDatabase::Instance();
        // Both measurements load into the one shared database, so each load sets up the store anew
        // before it imports.
        database.CreateStore(kStoreSize, kStoreSize, 8192);
        if (database.ImportFile({&capture, 1}) != FileErrorCode::None) {
            std::fprintf(stderr, "cannot load %s\n", capture.c_str());
            std::exit(1);
        }
        const FrameRange frames = GetStoredFrames();
        for (FrameNumber number = frames.first; number != frames.end; ++number) {
            const std::optional<StoredFrame> frame = StoredFrame::Fetch(number);
            const double time = static_cast<double>(frame->layer->GetTime().ToMicroseconds()) / 1e6;
            // One frame can give several rows, one for each visited node. AddFrame has to come
            // first, because the ladder and the call list are given the entry it returns and so
            // refer to the same row.
            frame->layer->Visit([&](const CDecodeNode& node) {
                const EntryHandle entry = views.frameList.AddFrame(number, node, {time, 0, 0});
                views.ladder.AddFrameEvent(entry, frame->layer, node);
                views.calls.AddCall(entry, frame->layer, node);
                return VisitResult::Continue;
            });
        }
        // The views are brought up to date once after the loop, not for each frame, and inside the
        // timed work, so this cost counts as load time.
        views.frameList.UpdateItemCount(static_cast<int>(frames.Size()));
        views.ladder.ShowNewEvents();
        views.calls.UpdateItemCount();
    });
}

void MeasureCallWindow(const std::filesystem::path& capture) {
    Views views;
    const double load = Load(capture, views);
    const int calls = views.calls.Model().rowCount();
    // Takes the call in the middle of the list: with 101 calls, row 50.
    const EntryHandle middle = views.calls.Model().GetItem(calls / 2)->entry;
    // Declared after the views, so the window is destroyed before the frame list it points to, and
    // outside the timed work, so closing it is not measured.
    std::unique_ptr<CAssociatedCallDlg> window;
    std::size_t streams = 0;
    const double open = Milliseconds([&] {
        window = std::make_unique<CAssociatedCallDlg>(
            middle->GetKey(), &views.frameList, CSingleCallDlg::PeerList(), nullptr, [] { return nullptr; });
        window->resize(1200, 800);
        window->show();
        window->Tabs().setCurrentWidget(&window->Media());
        // Handles the events that showing the window and changing the tab have queued, so their
        // work falls within the measured time.
        QApplication::processEvents();
        // The media page may have no build, which counts as zero streams.
        streams = window->Media().GetBuild() ? window->Media().GetBuild()->GetStreams().size() : 0;
    });
    std::printf("media capture: %d calls, loaded in %.0f ms\n", calls, load);
    std::printf("call window with ladder and %zu decoded streams: %.1f ms = %.3f of the load time\n", streams,
                open, open / load);
}

void MeasureCallList(const std::filesystem::path& capture) {
    Views views;
    const double load = Load(capture, views);
    CCallListView& list = views.calls;
    list.resize(800, 600);
    list.show();
    QApplication::processEvents();
    const int calls = list.Model().rowCount();
    QScrollBar& bar = *list.verticalScrollBar();
    double worst = 0;
    double total = 0;
    for (int step = 0; step < kScrollSteps; ++step) {
        const double time = Milliseconds([&] {
            // Spreads the steps evenly from top to bottom. With a maximum of 29,980, step 0 gives
            // 0, step 1 gives 611 and step 49 gives 29,980. Multiplying before dividing keeps the
            // integer division from giving 0 until the last step.
            bar.setValue(bar.maximum() * step / (kScrollSteps - 1));
            // Paints at once, where update() would only queue the painting and leave it out of the
            // timing.
            list.viewport()->repaint();
        });
        worst = std::max(worst, time);
        total += time;
    }
    std::printf(
        "call list: %d calls loaded in %.0f ms; a jump and repaint takes %.2f ms on average, %.2f ms worst "
        "(%.5f of the load time)\n",
        calls, load, total / kScrollSteps, worst, worst / load);
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER (with media.pcap and signalling.pcap)\n", argv[0]);
        return 2;
    }
    // Declared before the application and the preferences, so the folder is removed only after
    // both are gone. The user's own settings and cache folders are replaced by it before either is
    // created.
    QTemporaryDir scratch;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(name, scratch.path().toLocal8Bit());
    }
    // Has to be set before QApplication is constructed, since Qt picks its platform there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tamsor::CTsqPreferenceManager preferences;
    preferences.SetDefaultsAll();
    // Set after the defaults, so that they cannot overwrite it.
    preferences.memoryLimit.maxFrames = tamsor::kStoreSize;
    const std::filesystem::path folder = argv[1];
    tamsor::MeasureCallWindow(folder / "media.pcap");
    tamsor::MeasureCallList(folder / "signalling.pcap");
    return 0;
}
