/*
 * Builds a command's action from its table row, adds it to a view, and finds it again by object
 * name on the way up from a widget to its window, so the views themselves hold the actions.
 */
#include "app/widgets/pane_commands.h"

#include <QAction>
#include <QWidget>

#include "app/widgets/icons.h"

namespace tamsor {
namespace {

struct PaneCommandInfo {
    const char* name;
    const char* text;
    const char* keys;
    const char* icon;
};

// In the order of PaneCommand.
constexpr PaneCommandInfo kPaneCommands[] = {
    {"copy", "&Copy", "Ctrl+C", "copy"},
    {"selectAll", "Select &All", "Ctrl+A", "select-all"},
    {"paste", "&Paste", "Ctrl+V", "paste"},
    {"copyPartial", "Copy Partial", "F2", "copy"},
    {"removeNode", "Remove Node", "Ctrl+Del", "remove"},
};

// The enumerator's value is the index: Paste is 2 and picks the third row.
const PaneCommandInfo& InfoOf(PaneCommand command) {
    return kPaneCommands[static_cast<int>(command)];
}

}  // namespace

QAction* AddPaneCommand(QWidget* view, PaneCommand command) {
    const PaneCommandInfo& info = InfoOf(command);
    auto* action = new QAction(LoadIcon(info.icon), info.text, view);
    action->setObjectName(info.name);
    action->setShortcut(QKeySequence(info.keys));
    // The key also works while a child of the view has the focus, and views side by side can use
    // the same key without a clash.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(action);
    return action;
}

QAction* FindPaneCommand(const QWidget* widget, PaneCommand command) {
    // The window itself is still searched, but not its parent, so a dialog does not find the
    // actions of its owner.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        for (QAction* action : widget->actions()) {
            if (action->objectName() == InfoOf(command).name) {
                return action;
            }
        }
    }
    return nullptr;
}

}  // namespace tamsor
