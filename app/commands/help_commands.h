// The commands of the Help menu, which need no document and so serve both of the program's main windows.
// Interface thread only.
#pragma once

#include "app/commands/command_id.h"

class QMenu;
class QWidget;

namespace tamsor {

inline constexpr CommandId kHelpCommands[] = {CommandId::HelpContents, CommandId::HelpIndex,
                                              CommandId::HelpSearch, CommandId::About, CommandId::Support};

// False for any other command.
bool RouteHelpCommand(CommandId id, QWidget* window);

// Appends a separator and a copy of the Help menu.
void AppendHelpMenu(QMenu& menu, QWidget* window);

}  // namespace tamsor
