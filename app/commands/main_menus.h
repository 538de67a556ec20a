// Where the main window offers its commands: the menu bar and the standard toolbar. Interface thread only.
#pragma once

#include <QToolBar>

class QMenu;
class QMenuBar;

namespace tamsor {

class CCommandSet;

// The menus whose items change while the program runs.
struct MainMenus {
    QMenu* file;
    QMenu* edit;
    QMenu* help;
};

MainMenus BuildMainMenus(QMenuBar& menuBar, const CCommandSet& commands);

class CMainToolBar : public QToolBar {
    Q_OBJECT

public:
    CMainToolBar(const CCommandSet& commands, QWidget* parent);
};

}  // namespace tamsor
