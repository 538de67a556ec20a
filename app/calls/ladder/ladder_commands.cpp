/*
 * Builds the actions of a ladder's context menu once and applies them to the node or event last
 * named by SetTarget, which therefore comes before PopUp. PopUp brings the enabled and checked
 * states up to date, then joins the shared commands with those of the caller. Some actions work on
 * the ladder or the tool bar directly; the others leave as signals that carry the frame's key, the
 * time format or the node's label.
 */
#include "app/calls/ladder/ladder_commands.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

#include "app/calls/ladder/node_tool_bar.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/list_printing.h"
#include "app/views/common/print_job.h"
#include "app/views/common/view_commands.h"
#include "app/views/frame_list/frame_row_formatter.h"
#include "app/widgets/icons.h"

namespace tamsor {

// Asks the ladder for its page count in every case, since the count is the answer of a counting
// pass and the limit of the drawing loop.
int PrintLadderPages(const PrintSection& section, const COrlLadderCtrl& ladder) {
    const CReportPages pages(section);
    const int count =
        ladder.PrintContents(section.painter, pages.GetBody(), COrlLadderCtrl::PrintMode::CountPages);
    if (section.countOnly) {
        return count;
    }
    // A section with a total of its own has it printed in place of the ladder's count: 3 ladder
    // pages in a job of 10 are numbered out of 10.
    const int total = section.totalPages == PrintSection::kOwnPageCount ? count : section.totalPages;
    for (int page = 1; page <= count; ++page) {
        // StartPage counts from 0, PrintContents from 1.
        pages.StartPage(page - 1, total);
        ladder.PrintContents(section.painter, pages.GetBody(), COrlLadderCtrl::PrintMode::DrawPage, page);
    }
    return count;
}

CLadderCommands::CLadderCommands(QWidget* owner, COrlLadderCtrl& ladder, CNodeToolBar& toolBar, int helpTopic,
                                 EventKey eventKey)
    : QObject(owner), owner_(owner), ladder_(ladder), toolBar_(toolBar), eventKey_(std::move(eventKey)) {
    showMessageText = AddViewCommand(owner, "showMessageText", "Show Message Text...", [this] {
        // An event may have no key; then nothing is emitted.
        if (const std::optional<FrameItemKey> key = GetTargetKey()) {
            emit ShowMessageTextRequested(*key);
        }
    });
    // The target is a node number, while the tool bar's RemoveNode takes what FindLabel answers
    // for it.
    removeNode = AddViewCommand(owner, "removeClickedNode", "Remove Node",
                                [this] { toolBar_.RemoveNode(toolBar_.Nodes().FindLabel(node_)); });
    print = AddViewCommand(owner, "print", "Print", [this] { Print(); });
    print->setIcon(LoadIcon("print"));
    saveAsEmf = AddViewCommand(owner, "saveAsEmf", "Save As EMF...", [this] {
        CLadderControlPrefs& prefs = thePreferences().ladderControl;
        // Starts from the numbers of events and nodes used last and stores the new ones only when
        // the save succeeds.
        if (ladder_.SaveAsEMF(prefs.emfLadderEvents, prefs.emfLadderNodes)) {
            prefs.emfLadderEvents = ladder_.GetEMFEvents();
            prefs.emfLadderNodes = ladder_.GetEMFNodes();
            prefs.Save();
        }
    });
    setDeltaBase = AddViewCommand(owner, "setDeltaTimeBaseFrame", "Set Delta Time Base Frame", [this] {
        if (const std::optional<FrameItemKey> key = GetTargetKey()) {
            emit DeltaTimeBaseRequested(*key);
        }
    });
    timeFormat = new QMenu("Time Stamp Format", owner);
    // The group is exclusive, so picking one format unchecks the one before.
    auto* formats = new QActionGroup(timeFormat);
    for (const TimeFormatTexts& texts : kTimeFormats) {
        // The format is captured by value, as `texts` refers to the loop's current element only.
        QAction* item = timeFormat->addAction(
            texts.menuText, this, [this, format = texts.format] { emit TimeFormatRequested(format); });
        item->setCheckable(true);
        // Update compares this number with the current format to set the check mark.
        item->setData(static_cast<int>(texts.format));
        formats->addAction(item);
    }
    copyTextLabel = AddViewCommand(owner, "copyTextLabel", "Copy Text Label", [this] {
        // When both an event and a node are targeted, the event's label is copied.
        if (event_ >= 0) {
            CopyToClipboard(ladder_.GetEventLabel(event_));
        } else if (node_ >= 0) {
            CopyToClipboard(ladder_.GetNodeLabel(node_));
        }
    });
    editNode = AddViewCommand(owner, "editNodeInNamingMap", "Edit Node in Naming Map",
                              [this] { emit EditNamingMapRequested(ladder_.GetNodeLabel(node_)); });
    help = AddHelpCommand(owner, helpTopic);
}

// A negative number means that there is no such target.
void CLadderCommands::SetTarget(int node, int event) {
    node_ = node;
    event_ = event;
}

std::optional<FrameItemKey> CLadderCommands::GetTargetKey() const {
    // eventKey_ is never asked about a negative event.
    return event_ >= 0 ? eventKey_(event_) : std::nullopt;
}

// Reads the target, the ladder's content and the preferences anew at each opening, so nothing has
// to report a change in between.
void CLadderCommands::Update() {
    const bool hasEvent = event_ >= 0;
    const bool hasNode = node_ >= 0;
    const bool hasContent = ladder_.GetEventCount() > 0 || ladder_.GetNodeCount() > 0;
    const TimeFormat current = thePreferences().frameList.timeDisplay;
    showMessageText->setEnabled(hasEvent);
    removeNode->setEnabled(hasNode);
    print->setEnabled(hasContent);
    saveAsEmf->setEnabled(hasContent);
    setDeltaBase->setEnabled(hasEvent && current == TimeFormat::DeltaToBase);
    copyTextLabel->setEnabled(hasEvent || hasNode);
    editNode->setEnabled(hasNode);
    for (QAction* item : timeFormat->actions()) {
        // setChecked does not emit triggered, so bringing the marks up to date requests no format.
        item->setChecked(item->data().toInt() == static_cast<int>(current));
    }
}

void CLadderCommands::PopUp(const QPoint& globalPosition, const OwnCommands& own) {
    Update();
    QList<QAction*> commands = own.first;
    commands << showMessageText << removeNode << own.afterRemoveNode << print << saveAsEmf << kMenuSeparator;
    // The separator comes only with these commands, or two would stand in a row.
    if (!own.afterPictures.isEmpty()) {
        commands << own.afterPictures << kMenuSeparator;
    }
    commands << setDeltaBase << timeFormat->menuAction() << kMenuSeparator << copyTextLabel << editNode
             << kMenuSeparator << help;
    PopUpMenu(owner_, globalPosition, commands);
}

void CLadderCommands::Print() {
    // The page count that PrintLadderPages returns is not used here; it serves callers that print
    // the ladder as a section of a larger job.
    RunPrintJob(owner_, [this](const PrintSection& section) { PrintLadderPages(section, ladder_); });
}

}  // namespace tamsor
