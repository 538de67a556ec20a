// How the main window copes with a large load: the longest pause of its event loop, how soon Stop takes
// effect, how long until the last row is in the frame list, the last arrow in the ladder and the last call
// in the call list against the engine alone (tamsor-probe load),
// and what the idle window costs. Needs no screen. It ends on any capture: a load ends when the document
// says "Done", which it says once the engine is idle and the views have taken in every stored frame
// (extension messages may make more rows than frames), and a file that the program refuses ends it
// with the program's message and status 1.
//   Usage: shell_load_bench CAPTURE   (bench/run writes media.pcap and signalling.pcap)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

#include "app/application/window_engine_host.h"
#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "engine/capture/frame_database.h"
#include "engine/layers/port_map.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

constexpr int kHeartbeatMs = 5;
constexpr int kIdleSeconds = 10;
constexpr int kCheckMs = 50;
constexpr int kSettleMs = 500;

// The longest time between two beats of a timer that wants to run every few milliseconds.
class CLoopWatch {
public:
    CLoopWatch() {
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart() - kHeartbeatMs); });
        timer_.start(kHeartbeatMs);
        clock_.start();
    }
    void Reset() {
        longest_ = 0;
        clock_.restart();
    }
    qint64 Longest() const { return longest_; }
    void Stop() { timer_.stop(); }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// A count that grows while a load runs, and when it last changed.
struct CGrowth {
    void Look(int now, qint64 ms) {
        if (now != count) {
            count = now;
            lastMs = ms;
        }
    }
    int count = 0;
    qint64 lastMs = 0;
};

// Answers every message box as a user would, and keeps its text, so that nothing waits for a user.
class CMessageAnswerer {
public:
    CMessageAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box && box->isVisible()) {
                    texts_ << box->text().split('\n').join(' ').simplified();
                    box->reject();
                }
            }
        });
        timer_.start(kCheckMs);
    }
    // The texts since the last time.
    QStringList Take() { return std::exchange(texts_, {}); }

private:
    QTimer timer_;
    QStringList texts_;
};

void PrintMessages(const QStringList& texts) {
    for (const QString& text : texts) {
        std::printf("%-44s %s\n", "  message", qPrintable(text));
    }
}

// Runs the event loop until the condition holds, and answers the milliseconds that took.
qint64 RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(kCheckMs);
    if (!done()) {
        loop.exec();
    }
    return clock.elapsed();
}

double ProbeSeconds(const QString& capture) {
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + "/tamsor-probe", {"load", capture});
    probe.waitForFinished(-1);
    const QStringList fields = QString::fromUtf8(probe.readAllStandardOutput()).split('\t');
    return fields.size() > 1 ? fields[1].toDouble() : 0;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Run(const QString& capture) {
    CProtocolExtensionManager::Instance().CollectProtocols();
    CTsqPreferenceManager preferences;
    CPortMap::RegisterExtensionPorts();
    CWindowEngineHost host;
    CTamsorUxDoc document;
    CMainFrame frame(document);
    frame.resize(1400, 900);
    frame.show();
    // As in the program, a file's progress window belongs to the main window and leaves it usable.
    QObject::connect(&document, &CTamsorUxDoc::StatusChanged, &frame, [&] {
        host.SetUsableWindow(IsFileOperation(document.GetActivity()) ? &frame : nullptr);
    });
    const auto rows = [&] { return frame.FrameList().model()->rowCount(); };
    const auto stored = [] { return static_cast<int>(CFrameDatabase::Instance().GetStore().GetCount()); };
    int dones = 0;
    QObject::connect(&document, &CTamsorUxDoc::Done, [&] { ++dones; });
    CMessageAnswerer answerer;
    const auto arrows = [&] { return frame.MainView().Ladder().Ladder().GetEventCount(); };
    const auto calls = [&] { return frame.MainView().CallList().Model().rowCount(); };

    const double probeSeconds = ProbeSeconds(capture);
    // In the program the window has drawn itself and settled long before a file is opened; its first
    // drawing belongs to the start, not to the load.
    QElapsedTimer settling;
    settling.start();
    RunUntil([&] { return settling.elapsed() >= kSettleMs; });
    CLoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    // The last row shows when the list stops growing; "Done" follows, six empty ticks of the pump later.
    // The ladder and the call list are complete when they stop growing too.
    // A file that is refused ends the benchmark with the reason.
    CGrowth storedFrames;
    CGrowth shownRows;
    CGrowth shownArrows;
    CGrowth shownCalls;
    qint64 doneMs = -1;
    QTimer rowWatch;
    QObject::connect(&rowWatch, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        storedFrames.Look(stored(), now);
        shownRows.Look(rows(), now);
        shownArrows.Look(arrows(), now);
        shownCalls.Look(calls(), now);
        if (doneMs < 0 && dones > 0) {
            doneMs = now;
        }
    });
    rowWatch.start(1);
    document.SetStatus(Activity::Idle, {});
    if (!frame.Loader().OnOpenDocument(capture, ForeignOpen::Allowed)) {
        std::printf("%-44s %s\n", "refused:", qPrintable(capture));
        PrintMessages(answerer.Take());
        return 1;
    }
    RunUntil([&] { return doneMs >= 0; });
    const qint64 longestPause = watch.Longest();
    std::printf("%-44s %6d frames, %d rows\n", "load of", stored(), rows());
    PrintMessages(answerer.Take());
    std::printf("%-44s %7.3f s  %6.3f times tamsor-probe load (%.3f s)\n", "  last row in the frame list",
                shownRows.lastMs / 1e3, shownRows.lastMs / 1e3 / probeSeconds, probeSeconds);
    std::printf("%-44s %6.2f s  %5.2f times, %d arrows\n", "  last arrow in the Call Flow ladder",
                shownArrows.lastMs / 1e3, shownArrows.lastMs / 1e3 / probeSeconds, shownArrows.count);
    std::printf("%-44s %6.2f s  %5.2f times, %d calls\n", "  last call in the call list",
                shownCalls.lastMs / 1e3, shownCalls.lastMs / 1e3 / probeSeconds, shownCalls.count);
    std::printf("%-44s %7.3f s\n", "  last frame stored by the engine", storedFrames.lastMs / 1e3);
    std::printf("%-44s %6.2f s\n", "  \"Done\" in the status line", doneMs / 1e3);
    std::printf("%-44s %6lld ms (100 ms allowed)\n", "  longest pause of the event loop", longestPause);

    rowWatch.stop();
    // Stop half-way into a second load, while the engine still stores frames. The pause includes giving up
    // the frames of the first.
    const auto stopAfterMs = static_cast<int>(storedFrames.lastMs / 2);
    bool stopped = false;
    QTimer::singleShot(stopAfterMs, &frame, [&] {
        clock.restart();
        stopped = true;
        frame.Commands().Action(CommandId::StopCapture)->trigger();
    });
    watch.Reset();
    const bool reopened = frame.Loader().OnOpenDocument(capture, ForeignOpen::Allowed);
    const qint64 stopMs = clock.elapsed();
    // A load that ended before the stop was due was not stopped, whenever the timer fires.
    const bool stoppedLoad = stopped;
    RunUntil([&] { return !document.IsBusy(); });
    if (stoppedLoad) {
        std::printf("%-44s %6lld ms, %d of the frames kept\n",
                    qPrintable(QString("  Stop after %1 ms took").arg(stopAfterMs)), stopMs, stored());
    } else {
        std::printf("%-44s %d frames, before the stop was due\n", "  the second load stored all", stored());
    }
    std::printf("%-44s %6lld ms\n", "  longest pause meanwhile", watch.Longest());

    PrintMessages(answerer.Take());

    // Idle: only the clock and the pump tick.
    RunUntil([&] { return !reopened || dones > 1; });
    const double cpuBefore = CpuSeconds();
    watch.Stop();
    QElapsedTimer idle;
    idle.start();
    const qint64 idleMs = RunUntil([&] { return idle.elapsed() >= kIdleSeconds * 1000; });
    std::printf("%-44s %6.2f %% of a core\n", "idle, with the frames shown",
                (CpuSeconds() - cpuBefore) / (idleMs / 1e3) * 100);
    return 0;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shell_load_bench CAPTURE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return tamsor::Run(QString::fromLocal8Bit(argv[1]));
}
