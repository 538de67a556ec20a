// The program's printer, and the jobs that a single window sends to it. Interface thread.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/views/common/list_printing.h"

class QPrinter;
class QWidget;

namespace tamsor {

// Keeps what the user has set up. It prints at 600 dots an inch.
QPrinter& GetApplicationPrinter();

// What heads the pages of these jobs: the document's path, or its title when it has none.
void SetPrintedDocumentName(const QString& name);

// Runs a job of one section. Where no printer is installed and none was set up, it offers to print to a
// PDF file. False, after a message that says why, when it cannot start; false when the user cancels.
bool RunPrintJob(QWidget* owner, const std::function<void(const PrintSection&)>& print);

// Asks for the PDF file to print to; nothing when the user cancels.
std::optional<QString> AskForPdfFile(QWidget* owner);

// "Unable to Initialize Printer" (in the given words) and why the printer would not start.
QString PrinterFailureText(const QPrinter& printer, const QString& words);

}  // namespace tamsor
