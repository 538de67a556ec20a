/*
 * Builds the toolbar for the map editors and asks for the file to import or export. Each command
 * is a QAction that the page owns, handed back through MapPageCommands for the caller to connect.
 */
#include "app/settings/dialogs/map_page_tools.h"

#include <QDir>
#include <QStandardPaths>

#include "app/widgets/page_tool_bar.h"
#include "app/widgets/tsq_file_dialog.h"

namespace tamsor {

namespace {

QAction* AddCommand(CPageToolBar* bar, QWidget* page, const QString& text, const char* name) {
    auto* action = new QAction(text, page);
    action->setObjectName(name);
    action->setToolTip(text);
    bar->addWidget(new CTextToolbarButton(action, text, bar));
    // Adding the action to the page as well lists it among the page's own actions, apart from the
    // button on the bar.
    page->addAction(action);
    return action;
}

}  // namespace

// For a kind other than NamingMap, the import-from-ladder, resolve and move pointers are not
// assigned. They stay null in a fresh struct, so test them before use.
CPageToolBar* BuildMapToolBar(QWidget* page, MapPageKind kind, MapPageCommands& commands) {
    auto* bar = new CPageToolBar(page);
    commands.importFile = AddCommand(bar, page, "Import", "Import");
    commands.exportFile = AddCommand(bar, page, "Export", "Export");
    bar->addSeparator();
    if (kind == MapPageKind::NamingMap) {
        commands.importFromLadder = AddCommand(bar, page, "Import From Ladder", "ImportFromLadder");
        commands.resolveAddresses = AddCommand(bar, page, "Resolve Addresses", "ResolveAddresses");
        bar->addSeparator();
    }
    commands.add = AddCommand(bar, page, "Add", "Add");
    commands.remove = AddCommand(bar, page, "Remove", "Remove");
    commands.clearAll = AddCommand(bar, page, "Clear All", "ClearAll");
    if (kind == MapPageKind::NamingMap) {
        bar->addSeparator();
        commands.moveUp = AddCommand(bar, page, "Move Up", "MoveUp");
        commands.moveDown = AddCommand(bar, page, "Move Down", "MoveDown");
    }
    return bar;
}

std::optional<QString> AskForMapFile(QWidget* owner, const QString& title, bool forSaving) {
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Tsq Map Files");
    // Creates the folder before the dialog opens in it; mkpath also succeeds when the folder
    // already exists.
    QDir().mkpath(folder);
    return AskForFile(owner, {.mode = forSaving ? FileDialogMode::Save : FileDialogMode::Open,
                              .title = title,
                              .defaultExtension = "txt",
                              .filter = "Map Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                              .folder = folder});
}

}  // namespace tamsor
