// The main window's commands as actions. A command is enabled while it has a handler, its owner has not
// withdrawn it, and its rule in the command table allows the document's activity. Interface thread only.
#pragma once

#include <functional>
#include <map>

#include "app/commands/activity.h"
#include "app/commands/command_id.h"

class QAction;
class QWidget;

namespace tamsor {

class CCommandSet {
public:
    // The window owns the actions and answers their keys, whether or not a menu shows them.
    explicit CCommandSet(QWidget* window);

    QAction* Action(CommandId id) const { return commands_.at(id).action; }

    void Bind(CommandId id, std::function<void()> handler);
    // Makes the command show or hide the widget; it is checked while the widget is not hidden.
    void BindVisibility(CommandId id, QWidget* widget);
    void SetAvailable(CommandId id, bool available);
    void SetActivity(Activity activity);

private:
    struct Command {
        QAction* action;
        EnabledWhen enabledWhen;
        bool bound = false;
        bool available = true;
    };

    void Update(const Command& command) const;

    std::map<CommandId, Command> commands_;
    Activity activity_ = Activity::Idle;
};

}  // namespace tamsor
