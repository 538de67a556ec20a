// The ladder's scrolling, mouse and keyboard.
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include "controls/ladder/orl_ladder_ctrl.h"

namespace tamsor {

namespace {

std::optional<LadderButton> ToLadderButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return LadderButton::Left;
    case Qt::RightButton:
        return LadderButton::Right;
    case Qt::MiddleButton:
        return LadderButton::Middle;
    default:
        return std::nullopt;
    }
}

// With 50 events and 20 to a page the range is 0 to 30, so the last page is a full one; with 5
// events it is 0 to 0 and the bar is disabled. A value beyond the new maximum is pulled back by
// setRange. The blocked signals also keep that change from the scroll area, so ClampScroll has to
// repaint the viewport itself.
void FitBar(QScrollBar& bar, int count, int perPage) {
    // Each change of range would queue a new layout of the scroll area, one for every event added.
    const QSignalBlocker blocker(bar);
    bar.setRange(0, std::max(count - perPage, 0));
    bar.setPageStep(perPage);
    bar.setEnabled(count > perPage);
}

}  // namespace

// The first box that holds the point wins, so the order of HitItems decides where boxes overlap. A
// point outside them all gives a default LadderItem.
LadderItem COrlLadderCtrl::ItemAt(QPoint point) const {
    for (const LadderHitItem& hit : HitItems()) {
        if (hit.box.Surrounds(point)) {
            return hit.item;
        }
    }
    return {};
}

int COrlLadderCtrl::GetScrollPos(LadderBar bar) const {
    return Bar(bar) ? Bar(bar)->value() : -1;
}

int COrlLadderCtrl::SetScrollPos(LadderBar bar, int position) {
    const int previous = GetScrollPos(bar);
    if (Bar(bar)) {
        Bar(bar)->setValue(position);
    }
    return previous;
}

void COrlLadderCtrl::ScrollDelta(int rows) {
    // The sum is taken in 64 bits, so a large step cannot overflow. The event count may lie beyond
    // the bar's maximum, and setValue then stops at that maximum: with 50 events, 20 to a page and
    // position 25, a step of 10 asks for 35 and ends at 30.
    const qint64 row = qint64{GetScrollPos(LadderBar::Rows)} + rows;
    SetScrollPos(LadderBar::Rows, static_cast<int>(std::clamp<qint64>(row, 0, GetEventCount())));
}

void COrlLadderCtrl::ScrollToBottom() {
    // The bar cuts this down to its present maximum, so after a change of events or capacity
    // ClampScroll must have set the new range first.
    SetScrollPos(LadderBar::Rows, GetEventCount());
}

QScrollBar* COrlLadderCtrl::Bar(LadderBar bar) const {
    switch (bar) {
    case LadderBar::Columns:
        return horizontalScrollBar();
    case LadderBar::Rows:
        return verticalScrollBar();
    }
    return nullptr;
}

void COrlLadderCtrl::Relayout() {
    // A ladder that follows its newest event goes on doing so when fewer rows fit.
    const QScrollBar& rows = *verticalScrollBar();
    // Read before the range changes, since ClampScroll may move both numbers. The test for a value
    // above 0 leaves out a ladder whose events all fit, where value and maximum are both 0; it
    // stays at its top when the window shrinks.
    const bool followsNewest = rows.value() > 0 && rows.value() == rows.maximum();
    if (fit_) {
        style_.columnWidth = FittedColumnWidth();
    }
    // Before the first resizeEvent the viewport's size means nothing, so capacity_ is left alone.
    // At least one row and one column are kept, or a tiny window would make a wheel notch scroll
    // by nothing. The column width is settled above because the layout reads it from the style.
    if (hasSize_) {
        const LadderPageSize room = ScreenLayout().Capacity();
        capacity_ = {std::max(room.events, 1), std::max(room.nodes, 1)};
    }
    ClampScroll();
    if (followsNewest) {
        ScrollToBottom();
    }
}

void COrlLadderCtrl::ClampScroll() {
    FitBar(*horizontalScrollBar(), model_.NodeCount(), capacity_.nodes);
    FitBar(*verticalScrollBar(), model_.EventCount(), capacity_.events);
    viewport()->update();
}

void COrlLadderCtrl::RevealColumn(int position) {
    const int first = GetScrollPos(LadderBar::Columns);
    // With first at 2 and room for 4 nodes, columns 2 to 5 are in view and nothing scrolls; column
    // 6 becomes the leftmost, as far as the bar's maximum allows.
    if (position < first || position >= first + capacity_.nodes) {
        SetScrollPos(LadderBar::Columns, position);
    }
    viewport()->update();
}

void COrlLadderCtrl::resizeEvent(QResizeEvent* /*event*/) {
    hasSize_ = true;
    Relayout();
}

bool COrlLadderCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        TrackMouse(std::nullopt);
    } else if (event->type() == QEvent::ToolTip) {
        ShowWholeLabel(static_cast<const QHelpEvent&>(*event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void COrlLadderCtrl::mouseMoveEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
}

void COrlLadderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The selection changes before MouseClick goes out, so a directly connected slot already
        // finds the new one. A press that hits nothing selects the default item.
        model_.Select(ItemAt(event->position().toPoint()));
        viewport()->update();
    }
    NotifyMouseClick(*event, LadderAction::Down);
}

void COrlLadderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    NotifyMouseClick(*event, LadderAction::Up);
}

void COrlLadderCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    NotifyMouseClick(*event, LadderAction::DoubleClick);
}

// A notch scrolls a page. Touchpads send fractions of a notch, which add up.
void COrlLadderCtrl::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    wheelRemainder_ += delta.y();
    // The division comes before the multiplication, so only whole notches scroll. Three deltas of
    // 50 with 20 events to a page: 50 and 100 move nothing, 150 gives -20 rows and leaves 30.
    // Division and remainder both round towards zero, so the other direction works alike.
    ScrollDelta(-wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep * capacity_.events);
    wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
}

void COrlLadderCtrl::keyPressEvent(QKeyEvent* event) {
    // The base class scrolls first, so a slot of KeyDown sees the position after the key has
    // worked.
    QAbstractScrollArea::keyPressEvent(event);
    emit KeyDown(event->key(), event->modifiers());
}

void COrlLadderCtrl::TrackMouse(std::optional<QPoint> point) {
    mouse_ = point;
    // hot_ is the item found at the last paint and is only compared here; paintEvent sets it.
    // Moving within one item therefore costs no repaint.
    if ((point ? ItemAt(*point) : LadderItem{}) != hot_) {
        viewport()->update();
    }
}

// An arrow whose label had to be shortened shows it whole as its tip. Captured text is never markup.
void COrlLadderCtrl::ShowWholeLabel(const QHelpEvent& help) {
    const LadderItem item = ItemAt(help.pos());
    // The kind is tested first because the number is used as an event's index only for items of
    // that kind.
    if (item.kind != LadderItemKind::Event || !ScreenLayout().Arrow(item.number).label.elided) {
        QToolTip::hideText();
        return;
    }
    const QString whole = LadderLayout::DrawnLabel(model_.EventLabel(item.number)).toHtmlEscaped();
    QToolTip::showText(help.globalPos(), "<p style='white-space:pre'>" + whole + "</p>", viewport());
}

void COrlLadderCtrl::NotifyMouseClick(const QMouseEvent& event, LadderAction action) {
    if (const std::optional<LadderButton> button = ToLadderButton(event.button())) {
        const LadderItem item = ItemAt(event.position().toPoint());
        emit MouseClick(*button, action, item.number, item.kind);
    }
}

}  // namespace tamsor
