// How long the ladder and the graph take to fill and to repaint at their largest, and what they cost in
// memory. Needs no screen; QT_SCALE_FACTOR=2 measures a high-resolution one.
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>

#include "controls/graph/jw_graph_ctrl.h"
#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {
namespace {

constexpr int kEvents = 1'000'000;
constexpr int kNodes = 12;
constexpr int kSamples = 3600 * kGraphSamplesPerSecond;
constexpr int kSamplesPerPacket = 160;
constexpr int kRepaints = 21;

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

void ReportFill(const char* name, int count, const std::function<void()>& fill) {
    const double before = HeapBytes();
    const double time = Milliseconds(fill);
    std::printf("%-36s %8.1f ms, %.2f bytes each\n", name, time, (HeapBytes() - before) / count);
}

void ReportRepaints(const char* name, QWidget& widget, const std::function<void(int)>& change) {
    std::vector<double> times;
    for (int i = 0; i < kRepaints; ++i) {
        change(i);
        times.push_back(Milliseconds([&widget] { widget.repaint(); }));
    }
    std::ranges::sort(times);
    std::printf("%-36s %8.1f ms median, %.1f ms worst\n", name, times[kRepaints / 2], times.back());
}

void Show(QWidget& widget, QSize size) {
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
}

void MeasureLadder() {
    COrlLadderCtrl ladder;
    Show(ladder, {1600, 900});
    ladder.SetMaxEvents(kEvents);
    ladder.FillEventPairs(true);
    for (int node = 0; node < kNodes; ++node) {
        ladder.SetNodeLabel(ladder.AddNode(), QString("192.168.0.%1").arg(node));
    }
    ReportFill("ladder: add a million events", kEvents, [&ladder] {
        for (int i = 0; i < kEvents; ++i) {
            ladder.AddEvent("INVITE sip:alice", i % kNodes, i * 7 % kNodes, i, {1'700'000'000 + i, i});
            if (i % 100 == 99) {
                ladder.AddEventPair(i - 50, i, Qt::gray);
            }
            ladder.ScrollToBottom();
        }
    });
    ReportRepaints("ladder: repaint", *ladder.viewport(),
                   [&ladder](int i) { ladder.SetScrollPos(LadderBar::Rows, i * (kEvents / kRepaints)); });
}

// Noise is the worst case: every column of the plot is drawn at full height.
void WriteNoise(QFile& file) {
    std::vector<quint32> samplePairs(kSamples / 2);
    QRandomGenerator().fillRange(samplePairs.data(), std::ssize(samplePairs));
    file.write(reinterpret_cast<const char*>(samplePairs.data()), qint64{kSamples} * 2);
    file.flush();
}

bool MeasureGraph() {
    QTemporaryFile voice;
    if (!voice.open()) {
        std::fprintf(stderr, "Unable to create a temporary file\n");
        return false;
    }
    WriteNoise(voice);

    CJwGraphCtrl graph;
    Show(graph, {1600, 400});
    graph.EnableTimeDisplay(true);
    graph.SetJitterOverTimeFlag(true);
    QObject::connect(&graph, &CJwGraphCtrl::GetFrameProperties, [&graph] {
        for (int packet = 0; packet < kSamples / kSamplesPerPacket; ++packet) {
            graph.SetStateTransitionBoundary(packet * kSamplesPerPacket);
            graph.SetFrameDataColor(packet % 20 == 0 ? Qt::red : Qt::green);
            graph.SetJitterTransitionBoundary(packet * kSamplesPerPacket);
            graph.SetJitter(packet % 40);
        }
    });
    ReportFill("waveform: load an hour", kSamples, [&] { graph.SetPCMFileExt(voice.fileName(), 2, 16); });
    ReportRepaints("waveform: repaint a new range", graph,
                   [&graph](int i) { graph.SetDisplayRange(i, kSamples); });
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
