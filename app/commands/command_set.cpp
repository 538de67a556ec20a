#include "app/commands/command_set.h"

#include <QAction>
#include <QEvent>
#include <QWidget>
#include <utility>

#include "app/commands/command_table.h"
#include "app/widgets/icons.h"

namespace tamsor {
namespace {

// Keeps an action's check mark in step with a widget, whoever shows or hides it.
class CVisibilityMirror : public QObject {
public:
    CVisibilityMirror(QAction* action, QWidget* widget) : QObject(action), action_(action) {
        action->setCheckable(true);
        action->setChecked(!widget->isHidden() || !widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
            action_->setChecked(event->type() == QEvent::ShowToParent);
        }
        return false;
    }

private:
    QAction* action_;
};

QAction* MakeAction(const CommandInfo& info, QWidget* window) {
    auto* action = new QAction(info.text, window);
    action->setObjectName(info.name);
    action->setStatusTip(info.statusText);
    action->setToolTip(info.toolTip);
    action->setShortcut(QKeySequence(info.keys));
    if (info.icon) {
        action->setIcon(LoadIcon(info.icon));
    }
    window->addAction(action);
    return action;
}

}  // namespace

CCommandSet::CCommandSet(QWidget* window) {
    for (const CommandInfo& info : CommandTable()) {
        Update(commands_[info.id] = {MakeAction(info, window), info.enabledWhen});
    }
}

void CCommandSet::Bind(CommandId id, std::function<void()> handler) {
    Command& command = commands_.at(id);
    QObject::connect(command.action, &QAction::triggered, command.action, std::move(handler));
    command.bound = true;
    Update(command);
}

void CCommandSet::BindVisibility(CommandId id, QWidget* widget) {
    QAction* action = Action(id);
    new CVisibilityMirror(action, widget);
    // An icon would take the place of the check mark.
    action->setIconVisibleInMenu(false);
    Bind(id, [action, widget] {
        widget->setVisible(action->isChecked());
        widget->raise();
    });
}

void CCommandSet::SetAvailable(CommandId id, bool available) {
    Command& command = commands_.at(id);
    command.available = available;
    Update(command);
}

void CCommandSet::SetActivity(Activity activity) {
    activity_ = activity;
    for (const auto& [id, command] : commands_) {
        Update(command);
    }
}

void CCommandSet::Update(const Command& command) const {
    command.action->setEnabled(command.bound && command.available && Allows(activity_, command.enabledWhen));
}

}  // namespace tamsor
