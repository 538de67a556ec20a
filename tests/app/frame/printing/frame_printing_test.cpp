/*
 * Loads a small capture into a main window, prints it to a PDF file in the test's folder, and
 * compares the page count that the user is asked to confirm with the pages found in that file.
 * Prompt answers and dialog scripts are set up before the command runs, because printing asks its
 * questions inside the call. The printer belongs to the application, so a job leaves its output
 * file there, and a test that needs no target must clear it first.
 */
#include "app/frame/printing/frame_printing.h"

#include <QComboBox>
#include <QDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "app/frame/printing/print_options_dialog.h"
#include "app/views/common/print_job.h"
#include "tests/app/frame/main_frame_fixture.h"
#include "tests/support/qt/help_check.h"
#include "tests/support/qt/modal_script.h"

namespace tamsor::test {
namespace {

// The bracket keeps the page tree node "/Type /Pages" out of the count: a file with that node and
// four page objects gives 4. Latin-1 maps each byte to one character, so binary streams in the
// file do not upset the conversion.
int PdfPageCount(const std::filesystem::path& path) {
    const QString pdf = QString::fromLatin1(ReadFile(path));
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page[^s]")));
}

int AskedPageCount(const std::string& question) {
    const std::string lead = "You are about to print ";
    EXPECT_TRUE(question.starts_with(lead) && question.ends_with(" pages.\n\nIs this okay?")) << question;
    // The conversion stops at the first character that is no digit, so "9 pages." gives 9.
    return std::stoi(question.substr(lead.size()));
}

class FramePrintingTest : public MainFrameTest {
protected:
    FramePrintingTest() {
        const auto capture = WriteNativeCapture(folder_ / "calls.tsq", 3, 0);
        EXPECT_TRUE(frame_.Loader().LoadFiles({PathToQString(capture)}));
        TickUntilDone();
    }

    // Prints to the PDF file, and answers the number of pages that the question named.
    int Print(PrintOptions options) {
        options.target = {{}, PathToQString(pdf_)};
        prompts_.WillAnswer(Answer::Ok);
        EXPECT_TRUE(PrintMainFrame(frame_, options));
        const std::vector<std::string> texts = prompts_.TakeTexts();
        // No file has -1 pages, so a missing or an extra prompt fails the caller's comparison.
        return texts.size() == 1 ? AskedPageCount(texts[0]) : -1;
    }

    std::filesystem::path pdf_ = folder_ / "calls.pdf";
};

TEST_F(FramePrintingTest, EverySectionPrintsInOneJobOfThePagesAnnounced) {
    const int all = Print({});
    EXPECT_EQ(PdfPageCount(pdf_), all);
    // Statistics, call list and ladder fill a page each at least; six rows fit the frame summary's one.
    EXPECT_GE(all, 4);
    // If the full job has 4 pages, this one has 3 and the next has 1, the statistics alone.
    EXPECT_EQ(Print({.frameSummary = false}), all - 1);
    EXPECT_EQ(Print({.frameSummary = false, .ladder = false, .callListSummary = false}), all - 3);
}

TEST_F(FramePrintingTest, PagesKeepAMarginOnEveryTarget) {
    Print({.frameSummary = false, .ladder = false, .callListSummary = false});
    const QPrinter& printer = GetApplicationPrinter();
    ASSERT_EQ(printer.outputFileName(), PathToQString(pdf_));
    const QRectF paper = printer.paperRect(QPrinter::Millimeter);
    const QRectF page = printer.pageRect(QPrinter::Millimeter);
    // Each value is the gap between paper and printable area on one side, in millimetres: a paper
    // edge at 210 and a page edge at 195 give 15.
    for (const double margin : {page.left() - paper.left(), page.top() - paper.top(),
                                paper.right() - page.right(), paper.bottom() - page.bottom()}) {
        EXPECT_GE(margin, 10.0);
    }
}

TEST_F(FramePrintingTest, TheSelectedFramesLadderHoldsTheMarkedRowsThatPassTheDisplayFilter) {
    CFrameView& list = frame_.FrameList();
    list.SelectRow(1, {.mark = true});
    list.SelectRow(4, {.mark = true});
    CFrameFilter filter;
    std::vector<FrameNumber> frames;
    for (const LadderFrameEvent& event : CollectLadderEvents(list, filter)) {
        frames.push_back(event.row->GetFrameNumber());
        EXPECT_EQ(event.item.node, event.item.layer->GetNode(event.row->GetKey().itemIndex));
    }
    EXPECT_EQ(frames, (std::vector<FrameNumber>{1, 4}));
    // The rows are SIP messages, so an enabled filter for RTP lets neither marked row through.
    // This filter is a local one given to the collector, so the print below still has both rows.
    filter.SetEnabled(true);
    filter.AddEvent(CTsqEvent(FilterCriterionId::RtpPackets));
    EXPECT_TRUE(CollectLadderEvents(list, filter).empty());

    // The ladder of two messages and the summary of the two marked rows.
    EXPECT_EQ(Print({.statisticsSummary = false, .callListSummary = false, .allFrames = false}), 2);
    EXPECT_EQ(PdfPageCount(pdf_), 2);
}

// With no printer installed and none set up, File > Print offers the PDF file printer, and the report
// goes to the file the user names.
TEST_F(FramePrintingTest, WithoutAPrinterFilePrintOffersThePdfFilePrinter) {
    // Installed printers would be listed too, and the check for a single entry would fail.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
        GTEST_SKIP() << "a printer is installed";
    }
    QPrinter& printer = GetApplicationPrinter();
    printer.setPrinterName({});
    printer.setOutputFileName({});
    QString offered;
    const ModalScript script("Print", [&offered](QDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>();
        ASSERT_NE(printers, nullptr);
        ASSERT_EQ(printers->count(), 1);
        offered = printers->currentText();
        dialog.accept();
    });
    // Accepting the PDF printer asks for the file, and the job then asks about its pages; both
    // answers must be waiting before the command starts.
    prompts_.WillChooseFile(PathToQString(pdf_));
    prompts_.WillAnswer(Answer::Ok);
    OnFilePrint(frame_);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(offered.toStdString(), "PDF File...");
    const std::vector<std::string> texts = prompts_.TakeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(PdfPageCount(pdf_), AskedPageCount(texts[0]));
    EXPECT_GE(PdfPageCount(pdf_), 4);
}

// File > Print and File > Print Setup answer F1 and their Help buttons with the manual's page of printing.
TEST_F(FramePrintingTest, PrintAndPrintSetupOpenTheManualsPrintPage) {
    CPrintOptionsDlg print(GetApplicationPrinter(), &frame_);
    ExpectOwnHelpPage(print, prompts_, "Print");
    bool shown = false;
    const ModalScript script("Print Setup", [&](QDialog& dialog) {
        shown = true;
        ExpectOwnHelpPage(dialog, prompts_, "Print");
        // The dialog is modal, so the command returns only once it is closed.
        dialog.reject();
    });
    OnFilePrintSetup(&frame_);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tamsor::test
