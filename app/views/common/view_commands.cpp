/*
 * Builds actions owned by their view, and menus that borrow those actions for one showing.
 */
#include "app/views/common/view_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "app/widgets/help.h"
#include "app/widgets/icons.h"

namespace tamsor {

QAction* AddViewCommand(QWidget* view, const QString& name, const QString& text, std::function<void()> run) {
    auto* action = new QAction(text, view);
    action->setObjectName(name);
    // The view is the context object, so the function is no longer called once the view is gone.
    QObject::connect(action, &QAction::triggered, view, std::move(run));
    return action;
}

QAction* AddHelpCommand(QWidget* view, int topic) {
    QAction* action = AddViewCommand(view, "help", "Help", [topic] { ShowHelp(topic); });
    action->setIcon(LoadIcon("help"));
    action->setShortcut(Qt::Key_F1);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setAutoRepeat(false);
    // A shortcut works only through a widget that holds the action; without this F1 would do
    // nothing.
    view->addAction(action);
    return action;
}

QMenu* PopUpMenu(QWidget* view, const QPoint& globalPosition, const QList<QAction*>& commands) {
    auto* menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* command : commands) {
        if (command == kMenuSeparator) {
            menu->addSeparator();
        } else {
            menu->addAction(command);
        }
    }
    // Returns at once, while the menu is still open, so the caller can connect to its closing.
    menu->popup(globalPosition);
    return menu;
}

void CopyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace tamsor
