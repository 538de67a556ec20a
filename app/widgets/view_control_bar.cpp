/*
 * Stacks a view and, once asked for, a toolbar above it in the pane's one content widget, passes
 * the pane's focus to the view, and lets Escape lead back to the parent window.
 */
#include "app/widgets/view_control_bar.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/widgets/page_tool_bar.h"

namespace tamsor {

CViewControlBar::CViewControlBar(const QString& title, QWidget* view, QWidget* parent)
    : QDockWidget(title, parent), view_(view), layout_(new QVBoxLayout) {
    // Qt matches panes to a saved layout by object name, so titles must be unique within the
    // window and stay the same between runs.
    setObjectName(title);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(view, 1);
    auto* host = new QWidget;
    host->setLayout(layout_);
    setWidget(host);
    setFocusProxy(view);
}

CPageToolBar* CViewControlBar::ToolBar() {
    if (!toolBar_) {
        toolBar_ = new CPageToolBar;
        // Index 0 puts the toolbar above the view, although the view was added first.
        layout_->insertWidget(0, toolBar_);
    }
    return toolBar_;
}

void CViewControlBar::keyPressEvent(QKeyEvent* event) {
    QWidget* mainWindow = parentWidget();
    // Keys arrive here when the view has not used them, so a view that handles Escape itself keeps
    // the focus.
    if (event->key() != Qt::Key_Escape || !mainWindow) {
        QDockWidget::keyPressEvent(event);
        return;
    }
    mainWindow->activateWindow();
    mainWindow->setFocus();
}

}  // namespace tamsor
