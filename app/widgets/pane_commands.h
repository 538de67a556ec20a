#pragma once

// Commands of the main menu and the keyboard table that act on whichever view has the focus.
// A view that can carry one out adds it to itself and connects the action; the key then works while
// the view has the focus, and the main window's menu finds the action there.

class QAction;
class QWidget;

namespace tamsor {

enum class PaneCommand { Copy, SelectAll, Paste, CopyPartial, RemoveNode };

// The action has the command's usual text, key and icon, and may also go into the view's menus.
QAction* AddPaneCommand(QWidget* view, PaneCommand command);

// The action of that widget or of its nearest ancestor in the same window; null when none has one.
QAction* FindPaneCommand(const QWidget* widget, PaneCommand command);

}  // namespace tamsor
