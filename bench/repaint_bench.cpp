// How long the ladder and the graph take to fill and to repaint at their largest, and what they cost in
// memory. Each figure is also given as a ratio: to the 30 ms a repaint may take, and to the same repaint
// of a small ladder or a short waveform measured in the same run, which shows whether the cost follows
// the data or only the screen. Needs no screen; QT_SCALE_FACTOR=2 measures a high-resolution one.
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <optional>

#include "controls/graph/jw_graph_ctrl.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {
namespace {

constexpr int kEvents = 1'000'000;
constexpr int kSmallLadder = 100;
constexpr int kNodes = 12;
constexpr int kSamples = 3600 * kGraphSamplesPerSecond;
constexpr int kShortWaveform = kGraphSamplesPerSecond;
constexpr int kSamplesPerPacket = 160;
constexpr int kRepaints = 21;
constexpr double kRepaintBudgetMs = 30;
constexpr double kBytesPerSampleGoal = 2;

double HeapBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Returns the bytes each item costs.
double ReportFill(const char* name, int count, const std::function<void()>& fill) {
    const double before = HeapBytes();
    const double time = Milliseconds(fill);
    const double bytes = (HeapBytes() - before) / count;
    std::printf("%-36s %8.1f ms, %.2f bytes each\n", name, time, bytes);
    return bytes;
}

// Returns the median.
double MeasureRepaints(QWidget& widget, const std::function<void(int)>& change) {
    // The first paint of a widget also loads fonts and sizes its buffers.
    widget.repaint();
    std::vector<double> times;
    for (int i = 0; i < kRepaints; ++i) {
        change(i);
        times.push_back(Milliseconds([&widget] { widget.repaint(); }));
    }
    std::ranges::sort(times);
    return times[kRepaints / 2];
}

void ReportRepaints(const char* name, QWidget& widget, const std::function<void(int)>& change,
                    std::optional<double> smallMedian = {}) {
    const double median = MeasureRepaints(widget, change);
    std::printf("%-36s %8.1f ms median, %.2f of the budget", name, median, median / kRepaintBudgetMs);
    if (smallMedian) {
        std::printf(", %.2f times the small one", median / std::max(*smallMedian, 1e-3));
    }
    std::printf("\n");
}

void Show(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
}

void FillLadder(COrlLadderCtrl& ladder, int events) {
    for (int i = 0; i < events; ++i) {
        ladder.AddEvent("INVITE sip:alice", i % kNodes, i * 7 % kNodes, i, {1'700'000'000 + i, i});
        if (i % 100 == 99) {
            ladder.AddEventPair(i - 50, i, Qt::gray);
        }
        ladder.ScrollToBottom();
    }
}

void MeasureLadder() {
    COrlLadderCtrl ladder;
    Show(ladder, {1600, 900});
    ladder.SetMaxEvents(kEvents);
    ladder.FillEventPairs(true);
    for (int node = 0; node < kNodes; ++node) {
        ladder.SetNodeLabel(ladder.AddNode(), QString("192.168.0.%1").arg(node));
    }
    FillLadder(ladder, kSmallLadder);
    const double small = MeasureRepaints(*ladder.viewport(), [&ladder](int i) {
        ladder.SetScrollPos(LadderBar::Rows, i * (kSmallLadder / kRepaints));
    });
    ladder.RemoveAllEvents();

    ReportFill("ladder: add a million events", kEvents, [&ladder] { FillLadder(ladder, kEvents); });
    ReportRepaints(
        "ladder: repaint", *ladder.viewport(),
        [&ladder](int i) { ladder.SetScrollPos(LadderBar::Rows, i * (kEvents / kRepaints)); }, small);
}

// Noise is the worst case: every column of the plot is drawn at full height.
bool WriteNoise(QTemporaryFile& file, int samples) {
    if (!file.open()) {
        std::fprintf(stderr, "Unable to create a temporary file\n");
        return false;
    }
    std::vector<quint32> samplePairs(samples / 2);
    QRandomGenerator().fillRange(samplePairs.data(), std::ssize(samplePairs));
    file.write(reinterpret_cast<const char*>(samplePairs.data()), qint64{samples} * 2);
    return file.flush();
}

void SetUpVoice(CJwGraphCtrl& graph, int samples) {
    Show(graph, {1600, 400});
    graph.EnableTimeDisplay(true);
    graph.SetJitterOverTimeFlag(true);
    QObject::connect(&graph, &CJwGraphCtrl::GetFrameProperties, [&graph, samples] {
        for (int packet = 0; packet < samples / kSamplesPerPacket; ++packet) {
            graph.SetStateTransitionBoundary(packet * kSamplesPerPacket);
            graph.SetFrameDataColor(packet % 20 == 0 ? Qt::red : Qt::green);
            graph.SetJitterTransitionBoundary(packet * kSamplesPerPacket);
            graph.SetJitter(packet % 40);
        }
    });
}

bool MeasureGraph() {
    QTemporaryFile shortVoice;
    QTemporaryFile voice;
    if (!WriteNoise(shortVoice, kShortWaveform) || !WriteNoise(voice, kSamples)) {
        return false;
    }

    CJwGraphCtrl shortGraph;
    SetUpVoice(shortGraph, kShortWaveform);
    shortGraph.SetPCMFileExt(shortVoice.fileName(), 2, 16);
    const double small =
        MeasureRepaints(shortGraph, [&shortGraph](int i) { shortGraph.SetDisplayRange(i, kShortWaveform); });

    CJwGraphCtrl graph;
    SetUpVoice(graph, kSamples);
    const double bytes =
        ReportFill("waveform: load an hour", kSamples, [&] { graph.SetPCMFileExt(voice.fileName(), 2, 16); });
    std::printf("%-36s %8.2f of %.0f bytes a sample\n", "waveform: memory", bytes / kBytesPerSampleGoal,
                kBytesPerSampleGoal);
    ReportRepaints(
        "waveform: repaint a new range", graph, [&graph](int i) { graph.SetDisplayRange(i, kSamples); },
        small);
    ReportRepaints("waveform: move the track line", graph,
                   [&graph](int i) { graph.SetTrackLine(i * 100'000); });
    ReportRepaints("waveform: repaint single samples", graph,
                   [&graph](int i) { graph.SetDisplayRange(i * 1000, (i + 1) * 1000); });
    return true;
}

}  // namespace
}  // namespace tamsor

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    tamsor::MeasureLadder();
    return tamsor::MeasureGraph() ? 0 : 1;
}
