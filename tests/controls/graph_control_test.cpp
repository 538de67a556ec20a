/*
 * Drives the graph control through its public calls, simulated mouse input and generated voice
 * files, and checks its model, display range, signals and painted pixels. The fixture holds a
 * graph of fixed size and loads ramps whose sample values equal their indexes, so an expected
 * value can be read off a position. During some loads the graph asks for colours and jitter by a
 * signal, which the tests answer by calling back into it. Two further groups check the layout of
 * the key and the placing of percentages on bars.
 */
#include <gmock/gmock.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <numeric>

#include "controls/common/drawing.h"
#include "controls/graph/graph_painter.h"
#include "controls/graph/graph_scales.h"
#include "controls/graph/jw_graph_ctrl.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

class GraphControl : public testing::Test {
protected:
    GraphControl() { graph.resize(600, 200); }

    QString WriteVoice(std::string_view bytes) {
        test::WriteFile(temp / "voice.pcm", bytes);
        return (temp / "voice.pcm").c_str();
    }
    // Sample i has the value i.
    void LoadRamp(int count) {
        // Values are 16 bits wide, so a ramp stays true to its index up to 32768 samples. The view
        // passed on counts bytes, hence twice the number of samples.
        std::vector<qint16> samples(count);
        std::iota(samples.begin(), samples.end(), 0);
        graph.SetPCMFileExt(WriteVoice({reinterpret_cast<const char*>(samples.data()), samples.size() * 2}),
                            2, 16);
    }
    std::pair<int, int> Display() const { return {graph.GetDisplayMin(), graph.GetDisplayMax()}; }
    // Counts x from the plot's left edge and stays 2 pixels below its top, so the point lies
    // within the plot for any x across its width.
    QPoint InPlot(int x) const { return {graph.Layout().plot.left + x, graph.Layout().plot.top + 2}; }
    // Takes pixels relative to the plot. With equal ends it is a press and release on one spot.
    void Drag(int from, int to) {
        QTest::mousePress(&graph, Qt::LeftButton, {}, InPlot(from));
        QTest::mouseMove(&graph, InPlot(to));
        QTest::mouseRelease(&graph, Qt::LeftButton, {}, InPlot(to));
    }

    test::TempFolder temp;
    CJwGraphCtrl graph;
};

TEST_F(GraphControl, ATooHighSetNumberAddsOneSetAndNoPoint) {
    graph.AddDataPoint(0, 0, 1);
    graph.SetDataPointByX(1, 10, 2);
    // Two sets exist, so number 5 is too high: a third set is added as number 2, and the point is
    // dropped.
    graph.AddDataPoint(5, 0, 3);
    ASSERT_EQ(graph.Model().sets.size(), 3U);
    EXPECT_EQ(graph.Model().sets[2].Count(), 0);

    // Set 0 goes away altogether and the later ones move down. The former set 1, whose point at x
    // 10 had filled it up to 11 points, is now set 0, and number 2 names no set.
    graph.ClearPoints(0, false);
    EXPECT_EQ(graph.Model().sets[0].Count(), 11);
    EXPECT_FALSE(graph.GetDataColor(2).isValid());
}

TEST_F(GraphControl, DisplayRangeCommands) {
    graph.SetTicLimits(400, 10);
    // The range keeps the width of 400 from the tic limits: 980 to 1380.
    graph.OffsetData(1000);
    EXPECT_EQ(Display(), std::pair(980, 1380));
    graph.SetDisplayRange(100, 200);
    graph.Zoom();
    // Zooming out doubles the width around the same middle: 100 to 200 becomes 50 to 250.
    graph.ZoomOut();
    EXPECT_EQ(Display(), std::pair(50, 250));
    graph.SetAlignment(0, 70);
    // The range moves so that it starts at 70 and keeps its width of 200, which makes its end 270.
    EXPECT_EQ(graph.ReAlign(), 70);
    EXPECT_EQ(Display(), std::pair(70, 270));
    // Goes back to the range that OffsetData left, not to the one given to SetDisplayRange.
    graph.Restore();
    EXPECT_EQ(Display(), std::pair(980, 1380));
}

TEST_F(GraphControl, LoadsVoiceWithTheColoursAndJitterItAsksFor) {
    graph.SetDefaultColor(Qt::white);
    // The lambda is called directly while the signal is emitted, so its answers are in place when
    // the load carries on.
    QObject::connect(&graph, &CJwGraphCtrl::GetFrameProperties, [this] {
        graph.ResetTransitionArrays();
        // Each boundary is set before its colour. Sample 80 is given twice and the later colour
        // wins, so the trace is white up to 79, red from 80 to 159 and green from 160.
        for (const auto& [sample, color] : {std::pair(80, Qt::blue), {80, Qt::red}, {160, Qt::green}}) {
            graph.SetStateTransitionBoundary(sample);
            graph.SetFrameDataColor(color);
        }
        graph.SetJitter(30);
        graph.SetJitterTransitionBoundary(100);
    });
    const QSignalSpy progress(&graph, &CJwGraphCtrl::PCMLoadProgress);

    LoadRamp(20001);

    EXPECT_EQ(progress, (QList<QVariantList>{{20000}}));
    // 20001 samples at 8000 a second are just over 2.5 seconds, reported as a whole 3.
    EXPECT_EQ(graph.GetLengthInSec(), 3);
    EXPECT_EQ(Display(), std::pair(0, 20001));
    const CGraphDataSet& voice = graph.Model().sets.at(0);
    EXPECT_EQ(voice.limitY, 20000);
    for (const auto& [sample, color] :
         {std::pair(79, Qt::white), {80, Qt::red}, {159, Qt::red}, {160, Qt::green}}) {
        EXPECT_EQ(voice.SampleColor(sample), QColor(color).rgb()) << sample;
    }
    const CGraphDataSet& jitter = graph.Model().sets.at(1);
    // Jitter is kept as a second set that follows the voice. It is 0 before the boundary at 100
    // and 30 from there on, while its axis limit is 250 and not its highest value.
    EXPECT_EQ(std::pair(jitter.PointAt(99).y, jitter.PointAt(100).y), std::pair(0LL, 30LL));
    EXPECT_EQ(jitter.limitY, 250);
}

TEST_F(GraphControl, AStreamWithoutJitterGetsNoJitterTrace) {
    // The flag and the tic marks ask for a jitter display, so it is the missing jitter alone that
    // keeps the second set away.
    graph.SetJitterOverTimeFlag(true);
    graph.SetTicMarks({.countY = 2, .labelEveryY = 1});
    QObject::connect(&graph, &CJwGraphCtrl::GetFrameProperties, [this] {
        graph.ResetTransitionArrays();
        graph.SetJitter(CJwGraphCtrl::kNoJitter);
    });
    LoadRamp(1000);

    EXPECT_EQ(graph.Model().sets.size(), 1U);
    EXPECT_EQ(graph.Model().jitter.axisLimit, 0);
    // Painting must also work with tic marks asked for and a jitter axis limit of 0.
    EXPECT_FALSE(graph.grab().isNull());
}

TEST_F(GraphControl, LoadsOnlyReadableFilesOfAKnownFormat) {
    const QSignalSpy asked(&graph, &CJwGraphCtrl::GetFrameProperties);
    // Four refusals in a row: no such file, an empty file, and two pairs of format numbers that
    // are turned down although the file has data. None leaves a set behind.
    graph.SetPCMFileExt((temp / "missing").c_str(), 2, 16);
    graph.SetPCMFileExt(WriteVoice(""), 2, 16);
    graph.SetPCMFileExt(WriteVoice("abcd"), 0, 16);
    graph.SetPCMFileExt(WriteVoice("abcd"), 4, 32);
    EXPECT_TRUE(graph.Model().sets.empty());

    graph.SetPCMFileExt(WriteVoice("\x05\x80"), 1, 8);
    // The 8-bit samples are signed: byte 0x80 becomes -128, and the limit is its magnitude, 128.
    // No frame properties are asked for in this format.
    EXPECT_EQ(graph.Model().sets.at(0).PointAt(1), (GraphPoint{1, -128}));
    EXPECT_EQ(graph.Model().limitY, 128);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(GraphControl, EchoWindowsArePaddedWithTheLastSample) {
    EXPECT_TRUE(graph.MeasureEcho(0, 1).empty());
    LoadRamp(16000);

    // At 8000 samples a second the window runs from sample 15000 to 20000, but the ramp ends at
    // 16000. So 1000 real samples are followed by 4000 copies of the last one, 15999.
    std::vector<qint16> expected(5000, 15999);
    std::iota(expected.begin(), expected.begin() + 1000, 15000);
    EXPECT_TRUE(std::ranges::equal(graph.MeasureEcho(1.875F, 2.5F), expected));
    EXPECT_EQ(graph.GetEchoDataSetSize(), 5000);

    // A window that ends before it starts is empty, and it also replaces the size kept from the
    // previous measurement.
    EXPECT_TRUE(graph.MeasureEcho(1.5F, 1.0F).empty());
    EXPECT_EQ(graph.GetEchoDataSetSize(), 0);
}

TEST_F(GraphControl, ADragSelectsSamplesToZoomInto) {
    graph.SetTicMarks({.countY = 1});
    const Box plot = graph.Layout().plot;
    // Ten samples to a pixel, so plot pixel 100 stands for sample 1000.
    LoadRamp(plot.Width() * 10);
    QSignalSpy selections(&graph, &CJwGraphCtrl::SelectionMade);

    // A drag without width selects nothing, so Zoom has nothing to zoom into.
    Drag(200, 200);
    graph.Zoom();
    EXPECT_FALSE(graph.GetZoomed());

    Drag(300, 100);
    // Dragging from right to left reports the ends in rising order, first as widget pixels and
    // then as samples.
    EXPECT_EQ(selections.last(), (QVariantList{plot.left + 100, plot.left + 300, 1000, 3000}));
    graph.Zoom();
    EXPECT_EQ(Display(), std::pair(1000, 3000));

    // The view now shows 1000 to 3000, and a drag that runs past the right edge is cut off at the
    // last sample shown.
    Drag(0, plot.Width() + 5);
    EXPECT_EQ(selections.last().mid(2), (QVariantList{1000, 3000}));
}

TEST_F(GraphControl, ButtonsAndDoubleClicks) {
    graph.AddControlButton(6, "Play All");
    graph.AddControlButton(4, "Stop");
    LoadRamp(1000);
    const QSignalSpy buttons(&graph, &CJwGraphCtrl::ControlButtonCllicked);
    const QSignalSpy selections(&graph, &CJwGraphCtrl::SelectionMade);
    const QSignalSpy marks(&graph, &CJwGraphCtrl::AlignmentMarkAdded);

    // Buttons are laid out in the order they were added, so index 1 is Stop, and the signal
    // carries its number 4 rather than its index.
    QTest::mouseClick(&graph, Qt::LeftButton, {}, graph.Layout().buttons.at(1).Center());
    graph.SetFeatures({.drag = false, .align = true});
    QTest::mouseDClick(&graph, Qt::LeftButton, {}, InPlot(100));

    EXPECT_EQ(buttons, (QList<QVariantList>{{4}}));
    EXPECT_TRUE(selections.isEmpty());
    // Pixel 100 is turned into a sample by the 1000 samples over the plot's width, rounded down.
    EXPECT_EQ(marks, (QList<QVariantList>{{100 * 1000 / graph.Layout().plot.Width()}}));
}

TEST_F(GraphControl, OverlaysInvertThePictureAndLeaveNoTrace) {
    LoadRamp(1000);
    // Taken before any overlay is set, as the picture the graph must return to.
    const QImage plain = graph.grab().toImage();
    graph.Select(CJwGraphCtrl::Unit::Samples, 0, 500);
    graph.SetTrackLine(900);
    // Pixel 20 lies well inside the selection, which covers the left half of the plot.
    EXPECT_EQ(graph.grab().toImage().pixelColor(InPlot(20)), Qt::white);

    // Restore takes away the selection but the track line needs its own call; then the two
    // pictures must match in every pixel.
    graph.Restore();
    graph.SetTrackLine(CJwGraphCtrl::kNoTrackLine);
    EXPECT_EQ(graph.grab().toImage(), plain);
}

TEST_F(GraphControl, PrintsRulerTicsUnderTheirSamples) {
    constexpr int kScale = 6;
    graph.EnableTimeDisplay(true);
    LoadRamp(16000);
    // The paper has the widget's proportions, six times as large, so a widget position times 6 is
    // its place on the paper.
    QImage paper(graph.size() * kScale, QImage::Format_RGB32);
    // Qt wants dots per metre: 600 per inch divided by 0.0254 gives 23622.
    paper.setDotsPerMeterY(qRound(600 / 0.0254));
    QPainter painter(&paper);
    graph.PrintContents(painter, paper.rect());

    const Box plot = graph.Layout().plot;
    for (const GraphTic& tic : TimeRulerTics({0, 16000}, plot)) {
        // Half a pixel more aims at the middle of the tic's line, which is several paper pixels
        // wide; 12 below the plot is inside the ruler.
        const QPointF onTic(tic.position + 0.5, plot.bottom + 12);
        EXPECT_EQ(paper.pixelColor((onTic * kScale).toPoint()), Qt::black) << tic.label.toStdString();
    }
}

// The key beside the plot is never cut: from the graph's smallest height up it shows every entry, in a
// font that shrinks to fit; below it, the entries that have no room are left out whole.
TEST_F(GraphControl, TheKeyShowsWholeEntriesAndAllOfThemFromTheSmallestHeightUp) {
    const QStringList labels = {"0.5", "5", "10", "15", "20", "25", "30", "35", ">35"};
    for (int set = 0; set < labels.size(); ++set) {
        // Sets are filled from number 0 upwards, since a number that skips ahead would add a set
        // without its point.
        graph.SetDataPointByX(set, set + 1, 1);
        graph.SetKeyText(set, labels[set]);
    }
    const int smallest = graph.minimumSizeHint().height();
    for (const int height : {400, 200, smallest, smallest / 2}) {
        graph.resize(300, height);
        const GraphLayout& layout = graph.Layout();
        ASSERT_FALSE(layout.keyRows.empty()) << height;
        // Compares two conditions: the key must be complete from the smallest height up, and must
        // also be incomplete at half of it.
        EXPECT_EQ(layout.keyRows.size() == static_cast<std::size_t>(labels.size()), height >= smallest)
            << height;
        const QFontMetrics metrics(layout.keyFont);
        for (std::size_t row = 0; row < layout.keyRows.size(); ++row) {
            const GraphKeyRow& key = layout.keyRows[row];
            EXPECT_EQ(key.text, labels[static_cast<int>(row)]) << height;
            EXPECT_LE(key.topLeft.y() + metrics.height(), layout.bounds.bottom) << height << " " << row;
            // A row's text starts one row height and a gap to the right of its corner and must end
            // before the plot begins.
            EXPECT_LE(key.topLeft.x() + layout.keyRowHeight + GraphLayout::kGap +
                          metrics.horizontalAdvance(key.text),
                      layout.plot.left)
                << height << " " << row;
        }
    }
}

// A bar's percentage stays within its bar's sides, clear of the axis and the plot's top, and is read
// on what lies behind it: across a wide bar, along a narrow one, above a short one.
TEST(GraphPercentage, FitsItsBarAndReadsOnWhatLiesBehind) {
    const QFont font = GraphLayout::Font(120);
    const QColor green(0, 255, 0);
    const QColor black(0, 0, 0);
    const QColor blue(0, 0, 255);
    constexpr double kBaseline = 300;
    constexpr double kPlotTop = 20;
    const struct {
        double width;
        // A y coordinate that grows downwards, so a bar is 300 - top high: 260 pixels for 40, but
        // 5 for 295.
        double top;
        bool alongBar;
        bool onBar;
    } cases[] = {
        {200, 40, false, true},    // wide and tall: across, on the bar
        {200, 295, false, false},  // wide and short: across, above the bar
        {24, 40, true, true},      // narrow: along the bar
        {24, 280, true, false},    // narrow and short: along, above it
    };
    for (const auto& bar : cases) {
        const PercentageBar shape{100, bar.width, bar.top, green};
        const PercentagePlacement place =
            PlacePercentage("100.0%", font, shape, kBaseline, kPlotTop, black, blue);
        ASSERT_TRUE(place.shown) << bar.width;
        EXPECT_EQ(place.alongBar, bar.alongBar) << bar.width;
        EXPECT_GE(place.box.left(), shape.left) << bar.width;
        EXPECT_LE(place.box.right(), shape.left + shape.width) << bar.width;
        EXPECT_LE(place.box.bottom(), kBaseline) << "clear of the axis";
        EXPECT_GE(place.box.top(), kPlotTop);
        const bool onBar = place.box.top() >= bar.top;
        EXPECT_EQ(onBar, bar.onBar) << bar.width << " " << bar.top;
        EXPECT_TRUE(onBar || place.box.bottom() <= bar.top) << "wholly on the bar or wholly above it";
        // The text has to stand out from the bar's green when it lies on the bar, and from the
        // black behind the plot when it lies above.
        EXPECT_GE(Contrast(place.color, onBar ? green : black), kTextContrast) << bar.width << " " << bar.top;
        const QFontMetricsF metrics(place.font);
        // Along the bar the text is turned, so its height and not its length has to fit the width.
        EXPECT_LE(place.alongBar ? metrics.height() : metrics.horizontalAdvance("100.0%"), shape.width);
    }
    // Too narrow even for the smallest font: no label that would spill over the neighbours.
    EXPECT_FALSE(
        PlacePercentage("100.0%", font, {100, 4, 40, green}, kBaseline, kPlotTop, black, blue).shown);
    // A plot lower than the label read along its bar: no label that would run over the axis below.
    constexpr double kLowTop = kBaseline - 10;
    EXPECT_FALSE(
        PlacePercentage("100.0%", font, {100, 24, kLowTop, green}, kBaseline, kLowTop, black, blue).shown);
}

}  // namespace
}  // namespace tamsor
