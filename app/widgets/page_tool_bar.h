// The small toolbars inside panes, settings pages and call windows. Interface thread only.
#pragma once

#include <QToolBar>
#include <QToolButton>

namespace tamsor {

// The flat, fixed strip of small buttons inside a pane, a settings page or a call window.
class CPageToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit CPageToolBar(QWidget* parent = nullptr);
};

// A toolbar button that shows its command's text instead of an icon.
class CTextToolbarButton : public QToolButton {
    Q_OBJECT

public:
    CTextToolbarButton(QAction* command, const QString& text, QWidget* parent = nullptr);
};

}  // namespace tamsor
