#include "app/frame/printing/frame_printing.h"

#include <QPrinter>

#include "app/views/common/print_job.h"
#include "tests/app/frame/main_frame_fixture.h"

namespace tamsor::test {
namespace {

class FramePrintingTest : public MainFrameTest {
protected:
    FramePrintingTest() {
        const auto capture = WriteNativeCapture(folder_ / "calls.tsq", 3, 0);
        EXPECT_TRUE(frame_.Loader().LoadFiles({PathToQString(capture)}));
        TickUntilDone();
    }

    // A section of one page that notes where it began.
    SectionPrinter NotingSection(std::vector<int>& firstPages) {
        return [&firstPages](const PrintSection& section) {
            if (!section.countOnly) {
                firstPages.push_back(section.firstPage);
                CReportPages(section, "Calls").StartPage(0, 1);
            }
            return 1;
        };
    }

    PrintOptions ToFile() const { return {.target = {{}, PathToQString(pdf_)}}; }

    std::filesystem::path pdf_ = folder_ / "calls.pdf";
};

TEST_F(FramePrintingTest, PrintsTheSectionsOfTheCallViewsBetweenTheOthers) {
    std::vector<int> firstPages;
    frame_.SetCallViewPrinters({.callList = NotingSection(firstPages), .ladder = NotingSection(firstPages)});
    prompts_.WillAnswer(Answer::Ok);
    EXPECT_TRUE(PrintMainFrame(frame_, ToFile()));
    const std::vector<std::string> texts = prompts_.TakeTexts();
    ASSERT_EQ(texts.size(), 1U);
    // The statistics take the first page or pages, the frame summary of six rows the last one.
    const int statisticsPages = std::stoi(texts[0].substr(std::string("You are about to print ").size())) - 3;
    EXPECT_GE(statisticsPages, 1);
    EXPECT_EQ(firstPages, (std::vector<int>{statisticsPages + 1, statisticsPages + 2}));
    EXPECT_TRUE(std::filesystem::exists(pdf_));
}

TEST_F(FramePrintingTest, TheSelectedFramesLadderHoldsTheMarkedRowsThatPassTheDisplayFilter) {
    frame_.FrameList().SelectRow(1, {.mark = true});
    frame_.FrameList().SelectRow(4, {.mark = true});
    std::vector<FrameNumber> ladderFrames;
    std::vector<int> firstPages;
    frame_.SetCallViewPrinters({.buildLadder = [&](const std::vector<LadderFrameEvent>& events, bool) {
        for (const LadderFrameEvent& event : events) {
            ladderFrames.push_back(event.row->GetFrameNumber());
            EXPECT_EQ(event.item.node, event.item.layer->GetNode(event.row->GetKey().itemIndex));
        }
        return NotingSection(firstPages);
    }});
    PrintOptions options = ToFile();
    options.allFrames = false;
    options.statisticsSummary = false;
    prompts_.WillAnswer(Answer::Ok);
    EXPECT_TRUE(PrintMainFrame(frame_, options));
    EXPECT_EQ(ladderFrames, (std::vector<FrameNumber>{1, 4}));
    // The ladder, then the summary of the two marked rows.
    EXPECT_EQ(prompts_.TakeTexts(),
              std::vector<std::string>{"You are about to print 2 pages.\n\nIs this okay?"});
    EXPECT_EQ(firstPages, std::vector<int>{1});

    // With "All Frames" the ladder of the Call Flow tab is printed, which has not been given.
    options.allFrames = true;
    EXPECT_EQ(ChoosePrintSections(frame_, options).size(), 1U);
}

}  // namespace
}  // namespace tamsor::test
