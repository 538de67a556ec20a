// Prints a report of several sections as one job, with continuous page numbers. Interface thread.
#pragma once

#include <functional>
#include <vector>

#include "app/views/common/list_printing.h"

class QPrinter;
class QWidget;

namespace tamsor {

// Prints a section, or only counts its pages, and returns how many it takes.
using SectionPrinter = std::function<int(const PrintSection&)>;

// What the pages of a job are headed with, and what the job is called in the printer's queue.
struct PrintJobNames {
    QString documentName;
    QString jobName;
};

// Counts the pages of every section on a device like the printer, asks "You are about to print %d
// pages." and, on OK, prints the sections in order. Nothing reaches the printer before the answer. A
// section is dropped as soon as it is printed, and with it what it holds. False when nothing was printed.
bool PrintReport(QWidget* owner, QPrinter& printer, const PrintJobNames& names,
                 std::vector<SectionPrinter> sections);

}  // namespace tamsor
