#include "app/frame/printing/print_report.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "app/views/common/print_job.h"
#include "app/widgets/message_box.h"
#include "app/widgets/wait_cursor.h"

namespace tamsor {
namespace {

// A printer with neither a name nor a file is the stand-in Qt offers where none is installed.
bool HasTarget(const QPrinter& printer) {
    return printer.isValid() && (!printer.printerName().isEmpty() || !printer.outputFileName().isEmpty());
}

// Pages are counted on a PDF writer with the printer's page and resolution, whose output is thrown away,
// so that a job the user declines leaves no page behind.
int CountPages(const QPrinter& printer, const PrintJobNames& names,
               const std::vector<SectionPrinter>& sections) {
    QBuffer discarded;
    discarded.open(QIODevice::WriteOnly);
    QPdfWriter writer(&discarded);
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    QPainter painter(&writer);
    int pages = 0;
    for (const SectionPrinter& print : sections) {
        painter.save();
        pages += print({painter, writer, names.documentName, 0, PrintSection::kOwnPageCount, true});
        painter.restore();
    }
    painter.end();
    return pages;
}

}  // namespace

bool PrintReport(QWidget* owner, QPrinter& printer, const PrintJobNames& names,
                 std::vector<SectionPrinter> sections) {
    if (!HasTarget(printer)) {
        ShowWarning(owner, PrinterFailureText(printer, "Unable to initialize printer."));
        return false;
    }
    int total = 0;
    {
        const CWaitCursor wait;
        total = CountPages(printer, names, sections);
    }
    const Message question{QString("You are about to print %1 pages.\n\nIs this okay?").arg(total),
                           MessageIcon::Question,
                           {Answer::Ok, Answer::Cancel}};
    if (Ask(owner, question) != Answer::Ok || total == 0) {
        return false;
    }

    printer.setDocName(names.jobName);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowWarning(owner, PrinterFailureText(printer, "Unable to initialize printer."));
        return false;
    }
    const CWaitCursor wait;
    int printed = 0;
    for (SectionPrinter& print : sections) {
        painter.save();
        printed += print({painter, printer, names.documentName, 1 + printed, total, false});
        painter.restore();
        print = nullptr;
    }
    return painter.end();
}

}  // namespace tamsor
