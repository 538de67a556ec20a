#include "app/views/common/print_job.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "app/widgets/message_box.h"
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

bool RunPrintJob(QWidget* owner, const std::function<void(const PrintSection&)>& print) {
    QPrinter& printer = GetApplicationPrinter();
    printer.setDocName("Tamsor");
    // Where no printer is installed Qt offers one that takes the job and prints it nowhere.
    const bool hasTarget = !printer.printerName().isEmpty() || !printer.outputFileName().isEmpty();
    QPainter painter;
    if (!hasTarget || !painter.begin(&printer)) {
        ShowWarning(owner, "Unable to Initialize Printer");
        return false;
    }
    const CWaitCursor wait;
    print({painter, printer, documentName});
    return painter.end();
}

}  // namespace tamsor
