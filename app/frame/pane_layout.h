// Where the main window's docking panes lie: the default arrangement, and the user's own from run to run.
// Interface thread only.
#pragma once

#include <QObject>

class QDockWidget;
class QMainWindow;

namespace tamsor {

class COrlLadderCtrl;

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

    // The default arrangement. It keeps its proportions in any window size until the user changes it, except
    // that the call tabs take what the call flow needs to show both parties of a call at the usual spacing,
    // up to half the width.
    void RecalcPaneLayout();
    // The arrangement saved last, or else the default.
    void Restore();
    void Save() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyDefaultSizes();
    void MakeRoomForCallFlow();

    QMainWindow& window_;
    DockingPanes panes_;
    // Null when the window shows no call tabs.
    COrlLadderCtrl* callFlow_ = nullptr;
    bool defaultSizes_ = true;
};

}  // namespace tamsor
