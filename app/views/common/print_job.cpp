#include "app/views/common/print_job.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "app/widgets/message_box.h"
#include "app/widgets/tsq_file_dialog.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {
namespace {

constexpr int kDotsPerInch = 600;
// Half an inch all round keeps the text clear of what printers cannot reach, and off the edge of a PDF.
constexpr double kMarginMillimeters = 12.7;

std::unique_ptr<QPrinter> applicationPrinter;
QString documentName;

}  // namespace

QPrinter& GetApplicationPrinter() {
    if (!applicationPrinter) {
        applicationPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        applicationPrinter->setResolution(kDotsPerInch);
        applicationPrinter->setPageMargins(
            QMarginsF(kMarginMillimeters, kMarginMillimeters, kMarginMillimeters, kMarginMillimeters),
            QPageLayout::Millimeter);
        // A printer must not outlive the application's print support.
        qAddPostRoutine([] { applicationPrinter.reset(); });
    }
    return *applicationPrinter;
}

void SetPrintedDocumentName(const QString& name) {
    documentName = name;
}

std::optional<QString> AskForPdfFile(QWidget* owner) {
    return AskForFile(owner, {.mode = FileDialogMode::Save,
                              .title = "Print to PDF File",
                              .defaultExtension = "pdf",
                              .fileName = "Tamsor.pdf",
                              .filter = "PDF Files (*.pdf)|*.pdf||"});
}

QString PrinterFailureText(const QPrinter& printer, const QString& words) {
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (!file.isEmpty()) {
        return words + "\n\nThe file " + file + " cannot be written.";
    }
    if (printer.printerName().isEmpty()) {
        return words + "\n\nNo printer is installed. Print to a PDF file instead.";
    }
    return words + "\n\nThe printer " + printer.printerName() + " does not take the job.";
}

bool RunPrintJob(QWidget* owner, const std::function<void(const PrintSection&)>& print) {
    QPrinter& printer = GetApplicationPrinter();
    printer.setDocName("Tamsor");
    // Where no printer is installed Qt offers one that takes the job and prints it nowhere; the job goes
    // to a PDF file instead, chosen for this job only.
    const bool hasTarget = !printer.printerName().isEmpty() || !printer.outputFileName().isEmpty();
    QString oneTimeFile;
    if (!hasTarget) {
        const std::optional<QString> file = AskForPdfFile(owner);
        if (!file) {
            return false;
        }
        oneTimeFile = *file;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(oneTimeFile);
    }
    QPainter painter;
    bool printed = false;
    if (!painter.begin(&printer)) {
        ShowWarning(owner, PrinterFailureText(printer, "Unable to Initialize Printer"));
    } else {
        const CWaitCursor wait;
        print({painter, printer, documentName});
        printed = painter.end();
    }
    if (!oneTimeFile.isEmpty()) {
        printer.setOutputFileName({});
    }
    return printed;
}

}  // namespace tamsor
