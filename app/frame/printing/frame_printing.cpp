/*
 * Carries out the Print and Print Setup commands, both on the printer that GetApplicationPrinter()
 * returns, so each starts from what the other left there. Print turns the options of its dialog
 * into a list of section functions and hands them to PrintReport(), which calls each once to count
 * pages and, if the user agrees, once more to print. Most sections only point at views of the main
 * window, which must therefore outlive the report.
 */
#include "app/frame/printing/frame_printing.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>

#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/print_job.h"
#include "app/views/frame_list/frame_view.h"
#include "app/views/statistics/stat_list_view.h"
#include "app/widgets/help.h"
#include "app/widgets/help_topics.h"

namespace tamsor {

std::vector<LadderFrameEvent> CollectLadderEvents(const CFrameView& list, const CFrameFilter& displayFilter) {
    std::vector<LadderFrameEvent> events;
    for (EntryHandle& row : list.GetMarkedFrames()) {
        FrameItem item = FetchFrameItem(row->GetKey());
        // A row whose item cannot be fetched is left out. With the filter disabled every other row
        // is taken and Match() is not asked.
        if (item && (!displayFilter.IsEnabled() || displayFilter.Match(*item.layer))) {
            events.push_back({std::move(row), std::move(item)});
        }
    }
    return events;
}

// The order of the blocks is the order on paper: statistics, call list, ladder, frames.
std::vector<SectionPrinter> ChoosePrintSections(const CMainFrame& frame, const PrintOptions& options) {
    std::vector<SectionPrinter> sections;
    if (options.statisticsSummary) {
        sections.emplace_back(&CStatListView::PrintSummary);
    }
    if (options.callListSummary) {
        const CCallListView* calls = &frame.MainView().CallList();
        sections.emplace_back([calls](const PrintSection& section) { return calls->PrintSummary(section); });
    }
    // The frame choice decides the ladder even while the Frame Summary, which enables it, is off.
    if (options.ladder && options.allFrames) {
        const CLadderView* ladder = &frame.MainView().Ladder();
        sections.emplace_back([ladder](const PrintSection& section) { return ladder->PrintLadder(section); });
    } else if (options.ladder) {
        // Shared, because a std::function must be copyable and its copies have to use the same
        // ladder. The section is the only owner once this function returns, so the ladder goes
        // when PrintReport() drops the section.
        auto ladder = std::make_shared<CLadderView>();
        ladder->setAttribute(Qt::WA_DontShowOnScreen);
        const bool onlyCallLegs = thePreferences().hiddenOptions.showOnlyCallLegs;
        for (const LadderFrameEvent& event :
             CollectLadderEvents(frame.FrameList(), frame.Document().GetDisplayFilter().filter)) {
            ladder->AddFrameEvent(event.row, event.item.layer, *event.item.node, onlyCallLegs);
        }
        ladder->ShowNewEvents();
        sections.emplace_back([ladder](const PrintSection& section) { return ladder->PrintLadder(section); });
    }
    if (options.frameSummary) {
        const CFrameView* list = &frame.FrameList();
        // The choice is copied, so the section does not depend on the options staying alive.
        sections.emplace_back([list, all = options.allFrames](const PrintSection& section) {
            return list->PrintSummary(section, all);
        });
    }
    return sections;
}

bool PrintMainFrame(CMainFrame& frame, const PrintOptions& options) {
    QPrinter& printer = GetApplicationPrinter();
    // Must come before the report, which counts pages with this printer's resolution and page
    // layout.
    ApplyPrintTarget(printer, options.target);
    const CTamsorUxDoc& document = frame.Document();
    const QString& title = document.GetTitle();
    // Pages are headed with the path, or the title while the document has none. The job is named
    // by the title, so a document without a path bears its title in both places.
    const PrintJobNames names{document.GetPathName().isEmpty() ? title : document.GetPathName(),
                              title.isEmpty() ? QString("Tamsor") : title};
    return PrintReport(&frame, printer, names, ChoosePrintSections(frame, options));
}

void OnFilePrint(CMainFrame& frame) {
    CPrintOptionsDlg dialog(GetApplicationPrinter(), &frame);
    if (dialog.exec() == QDialog::Accepted) {
        PrintMainFrame(frame, dialog.GetOptions());
    }
}

void OnFilePrintSetup(QWidget* owner) {
    QPrintDialog dialog(&GetApplicationPrinter(), owner);
    dialog.setWindowTitle("Print Setup");
    // The pages to print are chosen by the Print command, so only the printer and its paper are set here.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The manual's Print page tells of Print Setup too.
    const auto showHelp = [&dialog] { ShowWindowHelp(dialog, help::Print); };
    // The button box is a child of Qt's own dialog and may be absent, as with a native one; the
    // dialog then keeps its buttons as they are.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText("OK");
        }
        buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, showHelp);
    }
    QObject::connect(new QShortcut(Qt::Key_F1, &dialog), &QShortcut::activated, &dialog, showHelp);
    // The result is not needed: on OK the dialog itself writes the choices to the printer.
    dialog.exec();
}

}  // namespace tamsor
