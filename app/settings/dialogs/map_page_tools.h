// What the three map editors share: their toolbar, and the file dialogs of Import and Export.
// Interface thread only.
#pragma once

#include <QAction>
#include <optional>

class QWidget;

namespace tamsor {

class CPageToolBar;

struct MapPageCommands {
    QAction* importFile = nullptr;
    QAction* exportFile = nullptr;
    QAction* importFromLadder = nullptr;  // naming map only
    QAction* resolveAddresses = nullptr;  // naming map only
    QAction* add = nullptr;
    QAction* remove = nullptr;
    QAction* clearAll = nullptr;
    QAction* moveUp = nullptr;  // naming map only
    QAction* moveDown = nullptr;
};

enum class MapPageKind { NamingMap, CallMerge };
CPageToolBar* BuildMapToolBar(QWidget* page, MapPageKind kind, MapPageCommands& commands);

// The file, in the "Tsq Map Files" folder of the user's documents to begin with; nothing on Cancel.
std::optional<QString> AskForMapFile(QWidget* owner, const QString& title, bool forSaving);

}  // namespace tamsor
