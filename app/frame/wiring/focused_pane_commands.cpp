// Copy and Select All of the Edit menu go to the view that has the focus.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <memory>

#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/views/decode/decode_tree_bar.h"
#include "app/widgets/pane_commands.h"

namespace tamsor {
namespace {

struct Route {
    CommandId id;
    PaneCommand command;
};

constexpr Route kRoutes[] = {{CommandId::Copy, PaneCommand::Copy},
                             {CommandId::SelectAll, PaneCommand::SelectAll}};

// Null when no view can carry the command out now.
QAction* FindTarget(const CMainFrame& frame, const QWidget* focus, PaneCommand command) {
    QAction* target = focus && focus->isVisible() ? FindPaneCommand(focus, command) : nullptr;
    // Reaching for the menu takes the focus from a floating pane.
    const CDecodeTreeBar& decode = frame.DecodeBar();
    if (!target && decode.isFloating() && decode.isVisible()) {
        target = FindPaneCommand(decode.View(), command);
    }
    return target && target->isEnabled() ? target : nullptr;
}

}  // namespace

void WireFocusedPaneCommands(CMainFrame& frame) {
    // The menus themselves take the focus while they are worked by keyboard.
    const auto focus = std::make_shared<QPointer<QWidget>>();
    QObject::connect(qApp, &QApplication::focusChanged, &frame, [focus](QWidget*, QWidget* now) {
        if (now && !qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenu*>(now)) {
            *focus = now;
        }
    });
    for (const Route& route : kRoutes) {
        const auto findTarget = [&frame, focus, &route] { return FindTarget(frame, *focus, route.command); };
        frame.Commands().Bind(route.id, [findTarget] {
            if (QAction* target = findTarget()) {
                target->trigger();
            }
        });
        QObject::connect(frame.Menus().edit, &QMenu::aboutToShow, &frame, [&frame, findTarget, &route] {
            frame.Commands().SetAvailable(route.id, findTarget() != nullptr);
        });
    }
}

}  // namespace tamsor
