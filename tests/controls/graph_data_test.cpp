/*
 * Checks the graph's data and scale code without a widget: value series, point sets, axis tics,
 * the time ruler and bar labels. The series are compared with a plain array over random ranges,
 * and the point sets are followed down to the pixel columns they are drawn as. The scale tests
 * feed small models and boxes to free functions and compare labels and positions with figures that
 * can be worked out by hand.
 */
#include <gmock/gmock.h>

#include <random>

#include "controls/graph/graph_scales.h"

namespace tamsor {
namespace {

using testing::ElementsAre;

// An empty string stands for a tic that is drawn without a label.
std::vector<std::string> Labels(const std::vector<GraphTic>& tics) {
    std::vector<std::string> labels;
    for (const GraphTic& tic : tics) {
        labels.push_back(tic.label.toStdString());
    }
    return labels;
}

TEST(ValueSeries, AgreesWithAPlainArrayInEveryForm) {
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(1);
    std::vector<qint64> plain;
    StepSeries<qint64> steps;
    while (plain.size() < 5000) {
        const qint64 value = random() % 100;
        // A value holds from its index until the next one is set, so it must be entered before the
        // array grows past the start of its run.
        steps.SetFrom(std::ssize(plain), value);
        plain.insert(plain.end(), 1 + random() % 200, value);
    }
    ValueSeries stepped;
    stepped.Append(steps, std::ssize(plain));
    ValueSeries narrow;
    narrow.Append(std::vector<qint16>(plain.begin(), plain.end()));

    for (int round = 0; round < 300; ++round) {
        const qint64 first = random() % plain.size();
        // The end lies at least 1 past first and at most at the array's size, so a range is never
        // empty.
        const qint64 end = first + 1 + random() % (plain.size() - first);
        const auto [low, high] = std::minmax_element(plain.begin() + first, plain.begin() + end);
        for (const ValueSeries* series : {&stepped, &narrow}) {
            const ValueExtent extent = series->Extent(first, end);
            ASSERT_EQ(std::pair(extent.low, extent.high), std::pair(*low, *high)) << round;
        }
        // The first 100 rounds only read. The next 100 write negative values, and from round 200
        // on the values are far beyond 32 bits, which the series built from 16-bit samples must
        // take as well.
        if (round >= 100) {
            plain[first] = round < 200 ? -round : qint64{round} << 40;
            stepped.Set(first, plain[first]);
            narrow.Set(first, plain[first]);
        }
    }
}

TEST(GraphDataSet, KeepsEachPointsXAndRestartsThePeakAtZero) {
    CGraphDataSet set;
    for (const GraphPoint point : {GraphPoint{5, 90}, {0, 7}, {1, 8}}) {
        set.Append(point);
    }
    // The point with x 0 starts the peak afresh, so the 90 before it no longer counts.
    EXPECT_EQ(set.Peak(), 8);

    // Index 5 is past the three points present, so indexes 3 and 4 are filled with points of value
    // 0 first. Points already there keep their own x, even the one at index 0 with x 5.
    set.Put(5, {5, 3});
    set.Put(1, {1, 7});
    std::vector<GraphPoint> points;
    for (qint64 i = 0; i < set.Count(); ++i) {
        points.push_back(set.PointAt(i));
    }
    EXPECT_EQ(points, (std::vector<GraphPoint>{{5, 90}, {1, 7}, {1, 8}, {3, 0}, {4, 0}, {5, 3}}));
    EXPECT_EQ(set.Peak(), 90);
}

TEST(GraphDataSet, AMillionSamplesBecomeOneColumnAPixelAndLoseNoSpike) {
    std::vector<qint16> samples(1'000'000);
    // At 2000 samples a pixel, 1999 is the last sample of column 0 and 2000 the first of column 1,
    // so a spike counted in the wrong column would show.
    samples[1999] = 500;
    samples[2000] = -2000;
    CGraphDataSet set;
    set.AppendSamples(samples, {});
    const GraphMapping mapping{.axis = {{0, 0, 500, 200}, 1000}, .range = {0, 1'000'000}};

    const std::vector<GraphColumn>& columns = set.MapToScreen(mapping).columns;
    ASSERT_EQ(columns.size(), 500U);
    // Zero lies at y 100 and the limit of 1000 spans 100 pixels: 500 reaches up to 50, while -2000
    // would end at 300 and is cut off at 200.
    EXPECT_EQ(std::pair(columns[0].top, columns[0].bottom), std::pair(50.0, 100.0));
    EXPECT_EQ(std::pair(columns[1].top, columns[1].bottom), std::pair(100.0, 200.0));

    // A point changed after the mapping must show in the next one, so an earlier result may not be
    // reused as it was.
    set.Put(0, {0, 1000});
    EXPECT_EQ(set.MapToScreen(mapping).columns[0].top, 0);
}

TEST(GraphScales, AxisTics) {
    const Box plot{0, 0, 300, 201};
    GraphModel model{.limitY = 1000, .display = {0, 30}, .tics = {3, 2, 1, 2}, .hideEndTics = true};
    EXPECT_THAT(Labels(XTics(model, plot)), ElementsAre("10", "20"));
    // Two steps up to 1000 with every second one labelled: the tics at 500 and -500 stay blank.
    EXPECT_THAT(Labels(YTics(model, plot)), ElementsAre("0", "", "", "1000", "-1000"));
    EXPECT_THAT(Labels(JitterTics(model, plot)), ElementsAre("", "100"));

    // The jitter axis is numbered as its trace is drawn: from the bottom, over the whole height.
    model.jitter.axisLimit = 200;
    model.tics = {.countY = 4, .labelEveryY = 1};
    // The same kind of axis the trace is drawn on, so tics and trace cannot drift apart unnoticed.
    const ValueAxis trace{plot, 200, true, false};
    for (const GraphTic& tic : JitterTics(model, plot)) {
        EXPECT_EQ(tic.position, trace.Y(tic.label.toDouble())) << tic.label.toStdString();
    }
    EXPECT_THAT(Labels(JitterTics(model, plot)), ElementsAre("50", "100", "150", "200"));

    model.tics = {};
    model.params.logY = true;
    model.powerOfTenTics = true;
    const std::vector<GraphTic> tics = YTics(model, plot);
    ASSERT_THAT(Labels(tics), ElementsAre("+/-1", "10", "-10", "100", "-100"));
    // A limit of 1000 makes three powers of ten share the 100 pixels above the middle, so 10 sits
    // a third of the way up.
    EXPECT_NEAR(tics[1].position, 100 - 100.0 / 3, 1e-6);
}

TEST(GraphScales, TimeRuler) {
    const Box plot{10, 0, 460, 100};
    const std::vector<GraphTic> tics = TimeRulerTics({8000, 24000}, plot);
    // Samples 8000 to 24000 are seconds 1 to 3, cut into ten steps of 0.2 s. The plot is 450
    // pixels wide, so the second tic is 45 to the right of its left edge at 10.
    ASSERT_EQ(tics.size(), 11U);
    EXPECT_EQ(tics[1].label, "1.20s");
    EXPECT_EQ(tics[1].position, 55);
    // 40 samples last 5 ms, less than two decimals can show, so the end is labelled as below 0.01
    // s.
    EXPECT_THAT(Labels(TimeRulerTics({0, 40}, plot)), ElementsAre("0.00s", "< 0.01s"));
}

TEST(GraphScales, Bars) {
    EXPECT_EQ(BarWidth({0, 50}, {0, 0, 300, 100}), 4);
    // Percentages are written with four digits. The label is empty when the peak is above the
    // packets, when it is 0 and when there are no packets to divide by.
    const std::tuple<int, int, std::string> cases[] = {
        {3, 30, "10.00%"}, {30, 30, "100.0%"}, {1, 100, "1.000%"}, {31, 30, ""}, {0, 30, ""}, {3, 0, ""},
    };
    for (const auto& [peak, packets, text] : cases) {
        EXPECT_EQ(PercentageLabel(peak, packets).toStdString(), text);
    }
}

}  // namespace
}  // namespace tamsor
