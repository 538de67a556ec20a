// The program's printer, and the jobs that a single window sends to it. Interface thread.
#pragma once

#include <functional>

#include "app/views/common/list_printing.h"

class QPrinter;
class QWidget;

namespace tamsor {

// Keeps what the user has set up. It prints at 600 dots an inch.
QPrinter& GetApplicationPrinter();

// What heads the pages of these jobs: the document's path, or its title when it has none.
void SetPrintedDocumentName(const QString& name);

// Runs a job of one section without asking anything. False, after a message, when it cannot start.
bool RunPrintJob(QWidget* owner, const std::function<void(const PrintSection&)>& print);

}  // namespace tamsor
