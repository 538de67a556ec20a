/*
 * Asks where a report should go and which sections it has, and turns the answers into
 * PrintOptions. The texts in the printer list are for the eye only; what an item means lies in its
 * data roles, which FillPrinters() sets and accept() reads back. The options are written only in
 * accept(), so until then they hold their defaults. ApplyPrintTarget() stands apart from the
 * dialog and sets a printer up for the chosen target, a file taking precedence over a printer
 * name.
 */
#include "app/frame/printing/print_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "app/views/common/print_job.h"
#include "app/widgets/help.h"

namespace tamsor {
namespace {

// What an item of the printer list stands for.
enum ItemRole { PrinterNameRole = Qt::UserRole, OutputFileRole, PdfPrinterRole };

QString FileItemText(const QString& path) {
    return "PDF File (" + path + ")";
}

// Shown while no file is known; accept() then asks for one.
constexpr const char* kPdfPrinterText = "PDF File...";

}  // namespace

CPrintOptionsDlg::CPrintOptionsDlg(const QPrinter& current, QWidget* parent)
    : QDialog(parent),
      printers_(new QComboBox),
      statistics_(new QCheckBox("Statistics Summary")),
      callList_(new QCheckBox("Call List Summary")),
      ladder_(new QCheckBox("Ladder")),
      frameSummary_(new QCheckBox("Frame Summary")),
      allFrames_(new QRadioButton("All Frames")),
      selectedFrames_(new QRadioButton("Selected Frames")) {
    setWindowTitle("Print");
    auto* content = new QGroupBox("Content:");
    auto* contentLayout = new QVBoxLayout(content);
    for (QCheckBox* box : {statistics_, callList_, ladder_, frameSummary_}) {
        box->setChecked(true);
        contentLayout->addWidget(box);
    }
    auto* options = new QGroupBox("Options:");
    auto* optionsLayout = new QVBoxLayout(options);
    // Both buttons get the group box as their parent, which is enough for Qt to make them exclude
    // each other.
    optionsLayout->addWidget(allFrames_);
    optionsLayout->addWidget(selectedFrames_);
    allFrames_->setChecked(true);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintOptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintOptionsDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowWindowHelp(*this, kHelpContext); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Printer:"));
    layout->addWidget(printers_);
    layout->addWidget(content);
    layout->addWidget(options);
    layout->addWidget(buttons);

    FillPrinters(current);
    EnableFrameChoice();
    // The clicked signal does not come from setChecked(), so the starting state needs the direct
    // call above.
    connect(frameSummary_, &QCheckBox::clicked, this, &CPrintOptionsDlg::EnableFrameChoice);
}

void CPrintOptionsDlg::FillPrinters(const QPrinter& current) {
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        printers_->addItem(name);
        printers_->setItemData(printers_->count() - 1, name, PrinterNameRole);
    }
    const QString file = current.outputFormat() == QPrinter::PdfFormat ? current.outputFileName() : QString();
    // Printing to a PDF file needs no printer, so it is there even where none is installed.
    printers_->addItem(file.isEmpty() ? QString(kPdfPrinterText) : FileItemText(file));
    // An empty file here is what makes accept() ask for one. The role below tells this item from a
    // printer, whose file is empty as well.
    printers_->setItemData(printers_->count() - 1, file, OutputFileRole);
    printers_->setItemData(printers_->count() - 1, true, PdfPrinterRole);
    printers_->setCurrentIndex(printers_->count() > 0 ? 0 : -1);
    // With two printers installed, the PDF item has index 2 and is found by its file. A printer
    // that is no longer installed gives -1, and the first item stays selected.
    const int known = file.isEmpty() ? printers_->findData(current.printerName(), PrinterNameRole)
                                     : printers_->findData(file, OutputFileRole);
    if (known >= 0) {
        printers_->setCurrentIndex(known);
    }
}

// Only greys the buttons out. Their choice remains and accept() still reads it, since the ladder
// depends on it too.
void CPrintOptionsDlg::EnableFrameChoice() {
    allFrames_->setEnabled(frameSummary_->isChecked());
    selectedFrames_->setEnabled(frameSummary_->isChecked());
}

void CPrintOptionsDlg::accept() {
    const int item = printers_->currentIndex();
    if (item < 0) {
        return;
    }
    QString file = printers_->itemData(item, OutputFileRole).toString();
    if (printers_->itemData(item, PdfPrinterRole).toBool() && file.isEmpty()) {
        const std::optional<QString> chosen = AskForPdfFile(this);
        if (!chosen) {
            // Returning without QDialog::accept() keeps the dialog open, so a user who declines to
            // name a file can pick another printer.
            return;
        }
        file = *chosen;
    }
    // The PDF item has no printer name and a printer's item has no file, so the target names one
    // or the other.
    options_ = {.target = {printers_->itemData(item, PrinterNameRole).toString(), file},
                .frameSummary = frameSummary_->isChecked(),
                .ladder = ladder_->isChecked(),
                .statisticsSummary = statistics_->isChecked(),
                .callListSummary = callList_->isChecked(),
                .allFrames = allFrames_->isChecked()};
    // Comes last, so that the options are complete by the time exec() returns.
    QDialog::accept();
}

// A key press that the focused control ignores travels up to the dialog, so F1 works from the
// controls that have no use for it.
bool CPrintOptionsDlg::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowWindowHelp(*this, kHelpContext);
        return true;
    }
    return QDialog::event(event);
}

void ApplyPrintTarget(QPrinter& printer, const PrintTarget& target) {
    if (!target.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target.outputFile);
        return;
    }
    // The same printer serves one job after another, so a file name left by a PDF job has to be
    // cleared, or the output would still go to that file. The printer is named last, once the
    // native format is back in force.
    printer.setOutputFileName({});
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(target.printerName);
}

}  // namespace tamsor
