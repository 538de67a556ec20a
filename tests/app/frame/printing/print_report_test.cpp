/*
 * Checks the report printer with sections of known length, and the options dialog that chooses
 * what is printed and where. A section is called once to count its pages and, when the user agrees
 * to the sum, again to draw them; the fake sections here record what the drawing call was told.
 * Results are read from those records, the texts of the prompts and the PDF file. The dialog tests
 * call accept themselves, so they can look at a dialog that refuses to close.
 */
#include "app/frame/printing/print_report.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <filesystem>

#include "app/frame/printing/print_options_dialog.h"
#include "tests/support/qt/scripted_prompts.h"
#include "tests/support/test_environment.h"

namespace tamsor {
namespace {

// What a section is told when it draws: the number of its first page within the job, counted from
// 1, and the page total of the whole job.
struct SeenSection {
    int firstPage;
    int totalPages;
};

// A section of so many pages, each with its header, footer and a line of text.
SectionPrinter FixedSection(int pages, std::vector<SeenSection>& seen) {
    // The section holds a reference to the list, which must outlive it. The counting call returns
    // the same number as the drawing call but records nothing, so an empty list tells a test that
    // no section was drawn.
    return [pages, &seen](const PrintSection& section) {
        if (!section.countOnly) {
            seen.push_back({section.firstPage, section.totalPages});
            const CReportPages frame(section, "Section");
            for (int page = 0; page < pages; ++page) {
                frame.StartPage(page, pages);
                section.painter.drawText(frame.GetBody(), "body");
            }
        }
        return pages;
    };
}

int PdfPageCount(const std::filesystem::path& path) {
    const QString pdf = QString::fromLatin1(test::ReadFile(path));
    return static_cast<int>(pdf.count(QRegularExpression("/Type\\s*/Page[^s]")));
}

class PrintReportTest : public testing::Test {
protected:
    PrintReportTest() {
        // The resolution has to be set before a painter begins on the printer.
        printer_.setResolution(600);
        printer_.setOutputFileName(QString::fromStdString(pdf_.string()));
    }

    bool Print(std::initializer_list<int> sectionPages) {
        std::vector<SectionPrinter> sections;
        for (const int pages : sectionPages) {
            sections.push_back(FixedSection(pages, seen_));
        }
        // The second name becomes the printer's document name.
        return PrintReport(nullptr, printer_, {"calls.pcap", "calls"}, std::move(sections));
    }

    test::ScriptedPrompts prompts_;
    test::TempFolder folder_;
    // Members are built in the order of their declaration, so the path must stay below the folder
    // that it uses.
    std::filesystem::path pdf_ = folder_ / "report.pdf";
    QPrinter printer_{QPrinter::HighResolution};
    std::vector<SeenSection> seen_;
};

TEST_F(PrintReportTest, NumbersThePagesOfAllSectionsInOneRun) {
    prompts_.WillAnswer(Answer::Ok);
    EXPECT_TRUE(Print({2, 3, 4}));
    EXPECT_EQ(prompts_.TakeTexts(),
              std::vector<std::string>{"You are about to print 9 pages.\n\nIs this okay?"});
    ASSERT_EQ(seen_.size(), 3U);
    for (std::size_t section = 0; section < seen_.size(); ++section) {
        // Each section starts where the one before it ends: 1, then 1 + 2 = 3, then 3 + 3 = 6.
        EXPECT_EQ(seen_[section].firstPage, (std::array{1, 3, 6}[section]));
        EXPECT_EQ(seen_[section].totalPages, 9);
    }
    EXPECT_EQ(PdfPageCount(pdf_), 9);
    EXPECT_EQ(printer_.docName(), "calls");
}

TEST_F(PrintReportTest, ADeclinedOrEmptyJobLeavesNoPage) {
    prompts_.WillAnswer(Answer::Cancel);
    EXPECT_FALSE(Print({2, 3}));
    EXPECT_TRUE(seen_.empty());
    prompts_.WillAnswer(Answer::Ok);
    // A job without sections still asks its question, with a sum of 0, and fails even though the
    // user agrees.
    EXPECT_FALSE(Print({}));
    EXPECT_EQ(prompts_.TakeTexts(),
              (std::vector<std::string>{"You are about to print 5 pages.\n\nIs this okay?",
                                        "You are about to print 0 pages.\n\nIs this okay?"}));
    EXPECT_FALSE(std::filesystem::exists(pdf_));
}

TEST_F(PrintReportTest, WithoutAPrinterNothingIsCounted) {
    printer_.setOutputFileName({});
    printer_.setPrinterName({});
    EXPECT_FALSE(Print({1}));
    // The error is the only text, so the missing printer is noticed before the page question is
    // asked.
    EXPECT_EQ(prompts_.TakeTexts(),
              std::vector<std::string>{
                  "Unable to initialize printer.\n\nNo printer is installed. Print to a PDF file instead."});
}

TEST_F(PrintReportTest, PagesWithAndWithoutATitleEndTheirBodyAtTheSameFooter) {
    // The painter must be active on the printer, so that font heights are measured at the
    // printer's resolution.
    QPainter painter(&printer_);
    const PrintSection section{painter, printer_, "calls.pcap"};
    const CReportPages titled(section, "Frame Summary");
    const CReportPages untitled(section);
    EXPECT_GT(titled.GetBody().top(), untitled.GetBody().top());
    EXPECT_EQ(titled.GetBody().bottom(), untitled.GetBody().bottom());
    // More than two lines of text must fit between the body and the lower edge, which leaves the
    // footer its room.
    EXPECT_LT(titled.GetBody().bottom(), printer_.height() - 2 * painter.fontMetrics().height());
    painter.end();
}

TEST(PrintOptionsDlgTest, OffersTheFileOfTheCurrentPrinterAndEnablesTheFrameChoice) {
    QPrinter printer;
    printer.setOutputFileName("/tmp/out.pdf");
    CPrintOptionsDlg dialog(printer);
    EXPECT_EQ(dialog.Printers().currentData(Qt::UserRole + 1).toString(), "/tmp/out.pdf");
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{
             &dialog.StatisticsSummary(), &dialog.CallListSummary(), &dialog.Ladder(), &dialog.FrameSummary(),
             &dialog.AllFrames()}) {
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }
    EXPECT_TRUE(dialog.SelectedFrames().isEnabled());
    dialog.FrameSummary().click();
    EXPECT_FALSE(dialog.AllFrames().isEnabled());
    EXPECT_FALSE(dialog.SelectedFrames().isEnabled());
    // The disabled choice still counts.
    dialog.SelectedFrames().setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const PrintOptions& options = dialog.GetOptions();
    EXPECT_EQ(options.target.outputFile, "/tmp/out.pdf");
    EXPECT_FALSE(options.frameSummary);
    // The ladder is still printed and takes its rows by this choice too, so the choice must
    // survive the loss of the frame summary.
    EXPECT_FALSE(options.allFrames);
    EXPECT_TRUE(options.ladder);
}

TEST(PrintOptionsDlgTest, StaysOpenWithoutAPrinter) {
    QPrinter printer;
    printer.setPrinterName({});
    CPrintOptionsDlg dialog(printer);
    dialog.Printers().setCurrentIndex(-1);
    // Unlike exec, open returns at once, so the test can go on to accept the dialog and see that
    // it stays.
    dialog.open();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

// Where no printer is installed the PDF file printer is offered; choosing it asks for the file, and a
// cancelled file dialog leaves the Print dialog open.
TEST(PrintOptionsDlgTest, OffersThePdfFilePrinterWhereNoPrinterIsInstalled) {
    test::ScriptedPrompts prompts;
    QPrinter printer;
    printer.setPrinterName({});
    printer.setOutputFileName({});
    CPrintOptionsDlg dialog(printer);
    // The PDF entry is the last one, after any installed printers: with two of them it is item 2
    // of 3. Counting from the end lets the test run on machines with and without printers.
    const int items = dialog.Printers().count();
    ASSERT_GE(items, 1);
    EXPECT_EQ(dialog.Printers().itemText(items - 1).toStdString(), "PDF File...");
    if (items == 1) {
        EXPECT_EQ(dialog.Printers().currentIndex(), 0) << "the only printer there is";
    }
    dialog.Printers().setCurrentIndex(items - 1);
    dialog.open();
    // No file is queued yet, which the scripted prompts treat as a cancelled file dialog.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "no file chosen";
    prompts.WillChooseFile("/tmp/report.pdf");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetOptions().target.outputFile, "/tmp/report.pdf");
    // One request comes from the cancelled attempt and one from the attempt that got its file.
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_EQ(prompts.fileRequests[1].defaultExtension.toStdString(), "pdf");
}

}  // namespace
}  // namespace tamsor
