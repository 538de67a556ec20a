// What the commands of all views have in common. Interface thread.
#pragma once

#include <QAction>
#include <QList>
#include <functional>

class QMenu;

namespace tamsor {

// The view owns the action, which can be found by its object name.
QAction* AddViewCommand(QWidget* view, const QString& name, const QString& text, std::function<void()> run);

// "Help", which F1 also gives while the view has the focus.
QAction* AddHelpCommand(QWidget* view, int topic);

// Stands for a separator in a list of menu commands.
inline constexpr QAction* kMenuSeparator = nullptr;

// Opens a menu that deletes itself when it closes.
QMenu* PopUpMenu(QWidget* view, const QPoint& globalPosition, const QList<QAction*>& commands);

void CopyToClipboard(const QString& text);

}  // namespace tamsor
