// How each command of the main window is labelled, which key runs it, and when it is enabled.
// Interface thread only.
#pragma once

#include <span>

#include "app/commands/activity.h"
#include "app/commands/command_id.h"

namespace tamsor {

struct CommandInfo {
    CommandId id;
    const char* name;
    EnabledWhen enabledWhen;
    const char* text;
    const char* statusText = "";
    const char* toolTip = "";
    const char* icon = nullptr;
    const char* keys = "";
};

std::span<const CommandInfo> CommandTable();
const CommandInfo& GetCommandInfo(CommandId id);

}  // namespace tamsor
