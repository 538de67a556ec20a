#include "app/commands/command_table.h"

#include <algorithm>

namespace tamsor {
namespace {

using enum CommandId;
using enum EnabledWhen;

// Copy and Select All only show their keys here: the views hold them, as they do Paste, Copy Partial and
// Remove Node (see PaneCommand).
constexpr CommandInfo kCommands[] = {
    {FileNew, "fileNew", Idle, "&New", "Create a new document", "New", "new", "Ctrl+N"},
    {FileOpen, "fileOpen", Idle, "&Open...", "Open an existing document", "Open", "open", "Ctrl+O"},
    {FileSave, "fileSave", Idle, "&Save", "Save the active document", "Save", "save", "Ctrl+S"},
    {FileSaveAs, "fileSaveAs", Idle, "Save &As...", "Save the active document with a new name", "Save As"},
    {SaveMarkedPackets, "saveMarkedPackets", Always, "Save &Marked Packets...",
     "Save the marked packets to a new file", "Save Marked Packets"},
    {Print, "print", Always, "&Print...", "Print the active document", "Print", "print", "Ctrl+P"},
    {PrintSetup, "printSetup", Always, "P&rint Setup...", "Change the printer and printing options",
     "Print Setup"},
    {SendMail, "sendMail", Idle, "Sen&d Mail...", "Sends this document through electronic mail", "Send Mail",
     "mail"},
    {LaunchViewer, "launchViewer", Always, "Launch Tamsor &Viewer...", "Start the report viewer",
     "Launch Viewer", "report"},
    {Import, "import", Idle, "&Import", "Import a capture file of another format", "Import", "import"},
    {Export, "export", Idle, "Expor&t", "Export the frames in another format", "Export", "export"},
    {Exit, "exit", Always, "E&xit", "Quit the application; prompts to save documents", "Exit", "exit"},

    {Copy, "copy", Always, "&Copy\tCtrl+C", "Copy the selection to the clipboard", "Copy", "copy"},
    {SelectAll, "selectAll", Always, "Select &All\tCtrl+A", "Select everything in the active pane",
     "Select All", "select-all"},
    {Find, "find", Always, "Find...", "Find a frame", "Find ", "find", "Ctrl+F"},
    {FindNext, "findNext", Always, "Find Frame", "Find the next matching frame", "Find Frame", nullptr, "F3"},
    {FindPrevious, "findPrevious", Always, "Reverse Find Frame", "Find the previous matching frame",
     "Reverse Find Frame", nullptr, "Shift+F3"},

    {StartCapture, "startCapture", Idle, "&Start", "Start Packet Capture", "Start Capture", "start", "Alt+S"},
    {StopCapture, "stopCapture", Stoppable, "S&top", "Stop Packet Capture", "Stop Capture", "stop",
     "Ctrl+Shift+S"},
    {Refresh, "refresh", Idle, "&Refresh", "Refresh All Frames", "Refresh Frames", "refresh"},
    {Clear, "clear", Idle, "&Clear", "Clear All Frames", "Clear Frames", "clear"},
    {CaptureOnlyMode, "captureOnlyMode", Always, "Switch to Capture-only Mode",
     "Swtich the GUI into the offline processing mode", "Offline Mode", "capture-only"},
    {TdmSetup, "tdmSetup", Idle, "TDM Capture Setup...", "Specify TDM frame capture settings",
     "Specify TDM Settings", "tdm"},
    {LinkStatus, "linkStatus", Always, "Show Link Status...", "Show the status of the TDM links",
     "Link Status", "link-status"},

    {CaptureFilters, "captureFilters", Idle, "Capture Filters && Triggers", "Capture Filters & Triggers",
     "Capture Filters & Triggers", "capture-filter"},
    {EditCaptureFilters, "editCaptureFilters", Idle, "&Edit Current",
     "Edit the current capture filter and triggers", "", "edit"},
    {NewCaptureFilters, "newCaptureFilters", Idle, "&New", "Create a new capture filter and triggers", "",
     "new"},
    {OpenCaptureFilters, "openCaptureFilters", Idle, "&Open...", "Open a saved capture filter and triggers",
     "", "open"},
    {SaveCaptureFilters, "saveCaptureFilters", Idle, "Save Current...",
     "Save the current capture filter and triggers", "", "save"},
    {DisplayFilters, "displayFilters", NoFileOperation, "Display Filters", "Display Filters",
     "Display Filters", "display-filter"},
    {EditDisplayFilter, "editDisplayFilter", NoFileOperation, "&Edit Current", "", "", "edit"},
    {NewDisplayFilter, "newDisplayFilter", NoFileOperation, "&New", "", "", "new"},
    {OpenDisplayFilter, "openDisplayFilter", NoFileOperation, "&Open...", "", "", "open"},
    {SaveDisplayFilter, "saveDisplayFilter", NoFileOperation, "Save Current...", "", "", "save"},

    {ShowToolBar, "showToolBar", Always, "Standard Toolbar", "Shows or hides the toolbar", "Show Toolbar"},
    {ShowCallTabs, "showCallTabs", Always, "&Call Tabs", "Shows or hides the call tabs", "Show Call Tabs",
     "call-flow"},
    {ShowFrameList, "showFrameList", Always, "&Frame List", "Shows or hides the frame list",
     "Show Frame List", "frame-list"},
    {ShowFrameDecode, "showFrameDecode", Always, "Frame &Decode", "Shows or hides the frame decode window",
     "Show Frame Decode", "frame-decode"},
    {ShowDataDecode, "showDataDecode", Always, "Da&ta Decode", "Shows or hides the hex dump window",
     "Show Hex Output", "data-decode"},
    {ShowWatch, "showWatch", Always, "&Watch", "Shows or hides the watch window", "Show Watch", "watch"},
    {ResetPositions, "resetPositions", Always, "&Reset Positions", "Resets the positions of the main windows",
     "Reset Positions", "reset-layout"},
    {ShowStatusBar, "showStatusBar", Always, "&Status Bar", "Shows or hides the status bar",
     "Show Status Bar"},
    {CascadeCalls, "cascadeCalls", Always, "&Cascade Associated Calls", "Cascade the associated call windows",
     "Cascade Associated Calls", "cascade"},

    {SetAdapter, "setAdapter", Idle, "Set &Adapter", "Set adapter card selection", "Set card selection",
     "adapter"},
    {PortAssignments, "portAssignments", Always, "P&ort Assignments",
     "User definable ports to protocol relationships", "", "ports"},
    {Preferences, "preferences", Always, "&Preferences", "Change the program's preferences", "Preferences",
     "preferences"},
    {NamingMap, "namingMap", NoFileOperation, "&Naming Map", "Naming Map", "Naming Map", "naming-map"},
    {CallMergeMap, "callMergeMap", Always, "Call &Merge Map", "Call Merge Map", "Call Merge Map",
     "merge-map"},

    {HelpContents, "helpContents", Always, "&Contents...", "Display the contents of the manual", "", "help"},
    {HelpIndex, "helpIndex", Always, "&Index...", "Display the index of the manual"},
    {HelpSearch, "helpSearch", Always, "&Search...", "Search the manual"},
    {About, "about", Always, "&About Tamsor...", "Display program information, version number and copyright",
     "About", "about"},
    {Support, "support", Always, "Tamsor Support...", "Start the support program", "Support", "support"},
};

}  // namespace

std::span<const CommandInfo> CommandTable() {
    return kCommands;
}

const CommandInfo& GetCommandInfo(CommandId id) {
    return *std::find_if(std::begin(kCommands), std::end(kCommands),
                         [id](const CommandInfo& info) { return info.id == id; });
}

}  // namespace tamsor
