#include "app/widgets/page_tool_bar.h"

#include <QAction>

namespace tamsor {
namespace {

constexpr QSize kIconSize(18, 18);

}  // namespace

CPageToolBar::CPageToolBar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setIconSize(kIconSize);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

CTextToolbarButton::CTextToolbarButton(QAction* command, const QString& text, QWidget* parent)
    : QToolButton(parent) {
    // The button takes its caption from the action again at each change of the action.
    command->setIconText(text + ' ');
    setDefaultAction(command);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
}

}  // namespace tamsor
