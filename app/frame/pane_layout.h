// Where the main window's docking panes lie: the default arrangement, and the user's own from run to run.
// Interface thread only.
#pragma once

#include <QObject>

class QDockWidget;
class QMainWindow;

namespace tamsor {

struct DockingPanes {
    QDockWidget* frameList;
    QDockWidget* decode;
    QDockWidget* dataDecode;
    QDockWidget* watch;
};

class CPaneLayout : public QObject {
    Q_OBJECT

public:
    CPaneLayout(QMainWindow& window, DockingPanes panes);

    // The default arrangement. It keeps its proportions in any window size until the user changes it.
    void RecalcPaneLayout();
    // The arrangement saved last, or else the default.
    void Restore();
    void Save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyDefaultSizes();

    QMainWindow& window_;
    DockingPanes panes_;
    bool defaultSizes_ = true;
};

}  // namespace tamsor
