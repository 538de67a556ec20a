// The commands of the File, Capture and Filters menus that the document carries out.

#include <QCoreApplication>
#include <QProcess>
#include <QToolButton>

#include "app/document/tamsor_ux_doc.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/widgets/message_box.h"

namespace tamsor {
namespace {

using enum CommandId;

// The viewer runs on its own and may outlive this program; the result only says whether it could
// be started. Program and arguments are passed separately, so a path with spaces is not split.
void LaunchReportViewer(QWidget* owner) {
    const QString program = ReportViewerPath();
    if (!QProcess::startDetached(program, {})) {
        ShowWarning(owner, "Unable to start " + program);
    }
}

// The toolbar's filter buttons edit the current set; without its editor they offer what else can be done.
void EditOrShowMenu(CMainFrame& frame, CommandId button, CommandId edit) {
    QAction* editAction = frame.Commands().Action(edit);
    if (editAction->isEnabled()) {
        editAction->trigger();
        return;
    }
    QAction* buttonAction = frame.Commands().Action(button);
    // The action may also sit in menus or on a hidden toolbar, so the loop looks for a tool button
    // that is in sight. Without one, nothing happens.
    for (QObject* object : buttonAction->associatedObjects()) {
        // From here to the end of the block `button` is the tool button and hides the CommandId
        // parameter of that name.
        if (auto* button = qobject_cast<QToolButton*>(object); button && button->isVisible()) {
            // showMenu() returns only once the menu has been closed, so the function leaves the
            // loop instead of opening a second menu after it.
            button->showMenu();
            return;
        }
    }
}

}  // namespace

void WireDocumentCommands(CMainFrame& frame) {
    CCommandSet& commands = frame.Commands();
    commands.Bind(FileNew, [&frame] {
        // When SaveModified() returns false, the current document stays as it is.
        if (frame.Saver().SaveModified()) {
            frame.Document().OnNewDocument();
        }
    });
    commands.Bind(FileOpen, [&frame] { frame.Loader().Open(); });
    commands.Bind(FileSave, [&frame] { frame.Saver().Save(); });
    commands.Bind(FileSaveAs, [&frame] { frame.Saver().SaveAs(); });
    commands.Bind(SendMail, [&frame] { frame.Saver().SendMail(); });
    commands.Bind(LaunchViewer, [&frame] { LaunchReportViewer(&frame); });
    commands.Bind(Import, [&frame] { frame.Loader().Import(); });
    commands.Bind(Export, [&frame] { frame.Saver().Export(); });

    commands.Bind(StartCapture, [&frame] { frame.Document().OnStartCapture(); });
    commands.Bind(StopCapture, [&frame] { frame.Document().OnStopCapture(); });
    commands.Bind(Refresh, [&frame] { frame.Document().RefreshFrames(); });
    commands.Bind(Clear, [&frame] { frame.Document().Clear(); });
}

void WireFilterCommands(CMainFrame& frame) {
    CCommandSet& commands = frame.Commands();
    CFilterCommands& filters = frame.Filters();
    commands.Bind(EditCaptureFilters, [&filters] { filters.EditCaptureFilters(); });
    // A click on this button triggers EditCaptureFilters while that action is enabled, and so runs
    // the binding above. Otherwise the CaptureFilters action serves to find the button whose menu
    // is opened.
    commands.Bind(CaptureFilters, [&frame] { EditOrShowMenu(frame, CaptureFilters, EditCaptureFilters); });
    commands.Bind(NewCaptureFilters, [&filters] { filters.NewCaptureFilters(); });
    commands.Bind(OpenCaptureFilters, [&filters] { filters.OpenCaptureFilters(); });
    commands.Bind(SaveCaptureFilters, [&filters] { filters.SaveCaptureFilters(); });

    commands.Bind(EditDisplayFilter, [&filters] { filters.EditDisplayFilter(); });
    commands.Bind(DisplayFilters, [&frame] { EditOrShowMenu(frame, DisplayFilters, EditDisplayFilter); });
    commands.Bind(NewDisplayFilter, [&filters] { filters.NewDisplayFilter(); });
    commands.Bind(OpenDisplayFilter, [&filters] { filters.OpenDisplayFilter(); });
    commands.Bind(SaveDisplayFilter, [&filters] { filters.SaveDisplayFilter(); });
}

}  // namespace tamsor
