#include <gmock/gmock.h>

#include <random>

#include "app/calls/media/echo_measurement_dlg.h"

namespace tamsor::test {
namespace {

EchoRequest ValidRequest() {
    return {.start1 = "0.00",
            .end1 = "1.00",
            .start2 = "0.00",
            .end2 = "1.00",
            .length1 = 1,
            .length2 = 1,
            .signal1 = 0,
            .signal2 = 1};
}

TEST(EchoMeasurementDialog, ValidationNamesEachFault) {
    EXPECT_EQ(ValidateEchoRequest(ValidRequest()), "");

    EchoRequest same = ValidRequest();
    same.signal2 = 0;
    EXPECT_EQ(ValidateEchoRequest(same), "Each graph selected must be different.\n");

    EchoRequest unselected = ValidRequest();
    unselected.signal1 = -1;
    EXPECT_EQ(ValidateEchoRequest(unselected), "Please select two graphs.\n");

    EchoRequest empty = ValidRequest();
    empty.end1 = "0";
    empty.end2 = "0";
    EXPECT_EQ(ValidateEchoRequest(empty), "Start time must be less than end time.\n");

    EchoRequest letters = ValidRequest();
    letters.start1 = "x";
    letters.end1 = "2";
    letters.threshold = "101";
    EXPECT_EQ(ValidateEchoRequest(letters),
              "The valid range for the incident signal is from 0 to 1.00\n"
              "The valid range for the incident signal is from 0 to 1.00\n"
              "The Valid Range for Threshold is: 0 ... 100 \n");

    EchoRequest bounds = ValidRequest();
    bounds.rlr = "-5";
    bounds.slr = "18";
    bounds.threshold = "100";
    EXPECT_EQ(ValidateEchoRequest(bounds), "");
}

TEST(EchoMeasurementDialog, LouderSignalIsTheIncidentOne) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-8000, 8000);
    std::vector<std::int16_t> loud(8000);
    for (std::int16_t& sample : loud) {
        sample = static_cast<std::int16_t>(noise(random));
    }
    std::vector<std::int16_t> quiet;
    for (const std::int16_t sample : loud) {
        quiet.push_back(static_cast<std::int16_t>(sample / 2));
    }
    EchoRequest request = ValidRequest();
    request.threshold = "0";
    for (const bool loudFirst : {true, false}) {
        // As the dialog does: signal 2 goes first into the measurement.
        const auto& signal1 = loudFirst ? loud : quiet;
        const auto& signal2 = loudFirst ? quiet : loud;
        const EchoResult result = MakeEchoMeasurement(request).Measure(signal2, signal1);
        const QStringList lines =
            DescribeEchoResult(result, loudFirst ? "loud" : "quiet", loudFirst ? "quiet" : "loud");
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines[0].startsWith("Echo:  16.02")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(" dB"));
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "Incident Signal: loud");
        EXPECT_EQ(lines[3], "Echo Signal:     quiet");
    }
    const EchoResult failed{EchoResult::kFailed, false, "There is no measurable echo present"};
    EXPECT_EQ(DescribeEchoResult(failed, "a", "b")[0], "There is no measurable echo present");
}

}  // namespace
}  // namespace tamsor::test
