// The main window's Print and Print Setup commands. Interface thread.
#pragma once

#include <vector>

#include "app/frame/printing/print_options_dialog.h"
#include "app/frame/printing/print_report.h"
#include "app/views/common/frame_item.h"
#include "app/views/frame_list/frame_list_entry.h"

namespace tamsor {

class CFrameFilter;
class CFrameView;
class CMainFrame;

// One event of a ladder drawn from frame-list rows.
struct LadderFrameEvent {
    EntryHandle row;
    FrameItem item;
};

// The marked or selected rows of the list, in frame order, whose frames pass the display filter. Each
// event's item is the row's own, or the frame's when the frame no longer has that item.
std::vector<LadderFrameEvent> CollectLadderEvents(const CFrameView& list, const CFrameFilter& displayFilter);

// The sections that the options ask for, in the order they print. With "Selected Frames" the ladder is
// one of its own, of the marked or selected rows, which goes once it is printed.
std::vector<SectionPrinter> ChoosePrintSections(const CMainFrame& frame, const PrintOptions& options);

// The Print command, and its work once the options are known.
void OnFilePrint(CMainFrame& frame);
bool PrintMainFrame(CMainFrame& frame, const PrintOptions& options);
// Lets the user choose the printer, or a PDF file, and its paper.
void OnFilePrintSetup(QWidget* owner);

}  // namespace tamsor
