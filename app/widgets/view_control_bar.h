// The docking panes of the main window, each holding one view. Interface thread only.
#pragma once

#include <QDockWidget>

class QVBoxLayout;

namespace tamsor {

class CPageToolBar;

// A docking pane of the main window: one view, under a toolbar if it asks for one.
class CViewControlBar : public QDockWidget {
    Q_OBJECT

public:
    // Takes ownership of the view. The title also names the pane in the saved window layout.
    CViewControlBar(const QString& title, QWidget* view, QWidget* parent = nullptr);

    QWidget* View() const { return view_; }
    // Created on first use.
    CPageToolBar* ToolBar();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* view_;
    QVBoxLayout* layout_;
    CPageToolBar* toolBar_ = nullptr;
};

}  // namespace tamsor
