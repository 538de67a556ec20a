// Ties the main window's commands, panes and document together. Each topic is one function in a file of its
// own under wiring/, and one line in WireMainFrame. Interface thread only.
#pragma once

class QString;

namespace tamsor {

class CMainFrame;

void WireMainFrame(CMainFrame& frame);

void WireDocumentCommands(CMainFrame& frame);
void WireFilterCommands(CMainFrame& frame);
void WireViews(CMainFrame& frame);
void WireRecentSets(CMainFrame& frame);
void WireSettingPanes(CMainFrame& frame);
void WireFocusedPaneCommands(CMainFrame& frame);
void WireCallWindows(CMainFrame& frame);
void WireSettingsDialogs(CMainFrame& frame);

// Opens the naming-map editor, on `name` when one is given, and shows the new names in the views.
void EditNamingMapOn(CMainFrame& frame, const QString& name);

}  // namespace tamsor
