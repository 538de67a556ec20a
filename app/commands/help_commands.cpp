#include "app/commands/help_commands.h"

#include <QMenu>

#include "aboutbox/about_library.h"
#include "app/commands/command_table.h"
#include "app/widgets/help.h"

namespace tamsor {
namespace {

constexpr char kAcknowledgement[] =
    "This product captures packets with libpcap, developed by the\n"
    "Lawrence Berkeley Laboratory, the Tcpdump Group and contributors.\n\n";

}  // namespace

bool RouteHelpCommand(CommandId id, QWidget* window) {
    switch (id) {
    case CommandId::HelpContents:
        ShowHelp(HelpPage::Contents);
        return true;
    case CommandId::HelpIndex:
        ShowHelp(HelpPage::Index);
        return true;
    case CommandId::HelpSearch:
        ShowHelp(HelpPage::Search);
        return true;
    case CommandId::About:
        Obx_ShowAboutDialog({}, window, kAcknowledgement, kSupportWebAddress, kSupportEmailAddress, true);
        return true;
    case CommandId::Support:
        Obx_LaunchSupportApp();
        return true;
    default:
        return false;
    }
}

void AppendHelpMenu(QMenu& menu, QWidget* window) {
    for (const CommandId id : kHelpCommands) {
        if (id == CommandId::HelpContents || id == CommandId::About) {
            menu.addSeparator();
        }
        menu.addAction(GetCommandInfo(id).text, window, [id, window] { RouteHelpCommand(id, window); });
    }
}

}  // namespace tamsor
