/*
 * Lays out four docking panes around the call tabs in the centre and keeps the arrangement in the
 * registry between runs. One flag, defaultSizes_, tells whether the sizes are still the default
 * ones. While it is set, a resize of the window shares the space out anew, and a resize of the
 * call flow queues a pass that may narrow the frame list in its favour. Pressing the mouse on a
 * separator or floating a pane clears the flag, and from then on Qt alone decides the sizes.
 */
#include "app/frame/pane_layout.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "app/calls/list/ladder_view.h"
#include "app/frame/tamsor_ux_view.h"
#include "controls/ladder/orl_ladder_ctrl.h"
#include "engine/base/registry_key.h"

namespace tamsor {
namespace {

constexpr std::string_view kLayoutKey = "Settings";
constexpr std::string_view kPanesValue = "PaneLayout";
constexpr std::string_view kDefaultSizesValue = "DefaultPaneSizes";
constexpr std::string_view kCallTabsValue = "ShowCallTabs";
constexpr std::string_view kStatusBarValue = "ShowStatusBar";
// A call has two parties.
constexpr int kLifelinesInView = 2;

}  // namespace

CPaneLayout::CPaneLayout(QMainWindow& window, DockingPanes panes) : window_(window), panes_(panes) {
    window.setDockNestingEnabled(true);
    if (const auto* tabs = qobject_cast<const CTamsorUxView*>(window.centralWidget())) {
        callFlow_ = &tabs->Ladder().Ladder();
        callFlow_->installEventFilter(this);
    }
    RecalcPaneLayout();
    window.installEventFilter(this);
    for (QDockWidget* pane : {panes.frameList, panes.decode, panes.dataDecode, panes.watch}) {
        connect(pane, &QDockWidget::topLevelChanged, this, [this] { defaultSizes_ = false; });
    }
}

void CPaneLayout::RecalcPaneLayout() {
    // Restore() may have hidden the call tabs, and the default arrangement includes them.
    window_.centralWidget()->show();
    for (QDockWidget* pane : {panes_.frameList, panes_.decode, panes_.watch, panes_.dataDecode}) {
        pane->setFloating(false);
        // Taking each pane out first undoes any tabs or splits the user made. Removal also hides
        // the pane, hence the setVisible() below.
        window_.removeDockWidget(pane);
        const auto area = pane == panes_.frameList ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea;
        window_.addDockWidget(area, pane);
        pane->setVisible(pane != panes_.watch);
    }
    // Set after the loop, because docking a floating pane emits topLevelChanged, whose handler
    // clears the flag.
    defaultSizes_ = true;
    ApplyDefaultSizes();
}

void CPaneLayout::ApplyDefaultSizes() {
    const int third = window_.width() / 3;
    const int half = window_.height() / 2;
    const QList<QDockWidget*> lower = {panes_.decode, panes_.watch, panes_.dataDecode};
    window_.resizeDocks({panes_.frameList}, {2 * third}, Qt::Horizontal);
    window_.resizeDocks(lower, {third, third, third}, Qt::Horizontal);
    // The bars above and below take their share from both halves.
    const int bars = window_.centralWidget()->y() + window_.statusBar()->height();
    // The lower panes stand in one row, so the height of one serves for all. In a window of 1200
    // by 800 with 80 pixels of bars, the frame list is 800 wide and the row 400 - 40 = 360 high.
    window_.resizeDocks({panes_.decode}, {half - bars / 2}, Qt::Vertical);
}

// The call flow's width is known only once the window has laid it out, so the room is made afterwards. The
// room is that of the usual spacing, so that the default pane and the default spacing agree; the spacing
// narrows only where the frame list has given half the window.
void CPaneLayout::MakeRoomForCallFlow() {
    // Checked again here, since the user may have changed the sizes after this pass was queued.
    if (!defaultSizes_ || !callFlow_ || !callFlow_->isVisible()) {
        return;
    }
    const int shortfall = callFlow_->WidthShowingUsually(kLifelinesInView) - callFlow_->width();
    const int frameList = panes_.frameList->width();
    const int leastFrameList = window_.width() / 2;
    if (shortfall > 0 && frameList > leastFrameList) {
        // In a window 1200 wide with the frame list at 800, a shortfall of 110 leaves the list
        // 690; one of 310 stops at 600, half the window.
        window_.resizeDocks({panes_.frameList}, {std::max(frameList - shortfall, leastFrameList)},
                            Qt::Horizontal);
    }
}

void CPaneLayout::Restore() {
    CRegistryKey key;
    key.Open(kLayoutKey, RegistryAccess::ReadOnly);
    const auto state = key.QueryBinary(kPanesValue);
    if (!state || !window_.restoreState(QByteArrayView(*state).toByteArray())) {
        RecalcPaneLayout();
        return;
    }
    // Read after restoreState(), which can float a pane and so clear the flag. A layout saved
    // without this value counts as the user's own.
    defaultSizes_ = key.QueryDword(kDefaultSizesValue).value_or(0) != 0;
    window_.centralWidget()->setVisible(key.QueryDword(kCallTabsValue).value_or(1) != 0);
    window_.statusBar()->setVisible(key.QueryDword(kStatusBarValue).value_or(1) != 0);
}

void CPaneLayout::Save() const {
    CRegistryKey key;
    if (key.Create(kLayoutKey)) {
        const QByteArray state = window_.saveState();
        key.SetBinary(kPanesValue, std::vector<std::uint8_t>(state.begin(), state.end()));
        key.SetDword(kDefaultSizesValue, defaultSizes_);
        // isHidden() tells only of a widget hidden on its own account; isVisible() would also be
        // false whenever the window itself is not shown.
        key.SetDword(kCallTabsValue, !window_.centralWidget()->isHidden());
        key.SetDword(kStatusBarValue, !window_.statusBar()->isHidden());
    }
}

bool CPaneLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == callFlow_) {
        if (event->type() == QEvent::Resize && defaultSizes_) {
            QTimer::singleShot(0, this, &CPaneLayout::MakeRoomForCallFlow);
        }
        return false;
    }
    if (event->type() == QEvent::Resize && defaultSizes_) {
        ApplyDefaultSizes();
    } else if (event->type() == QEvent::MouseButtonPress && window_.testAttribute(Qt::WA_SetCursor)) {
        // The window has a cursor of its own only over the separators between panes.
        defaultSizes_ = false;
    }
    return false;
}

}  // namespace tamsor
