// The graph's buttons, selection and alignment under the mouse.
#include <QMouseEvent>

#include "controls/graph/jw_graph_ctrl.h"

namespace tamsor {

namespace {

// The sample at `x` when `sampleCount` samples from `first` on fill the plot.
int Interpolate(const Box& plot, int x, qint64 first, qint64 sampleCount) {
    // Multiplying before dividing keeps the fraction: with 1000 samples on a plot 200 wide, a
    // point 50 pixels from the left gives 1000 * 50 / 200 = 250. The 64-bit `sampleCount` makes
    // the product 64-bit too. A plot with no width yields `first` instead of a division by zero.
    const qint64 offset = plot.Width() > 0 ? sampleCount * (x - plot.left) / plot.Width() : 0;
    return static_cast<int>(first + offset);
}

}  // namespace

void CJwGraphCtrl::Select(Unit unit, int min, int max) {
    if (unit == Unit::Pixels) {
        SelectPixels({min, max});
        return;
    }
    // Both members are set directly, as going through SelectPixels would turn the pixels back into
    // samples and could round the caller's `min` and `max` to other values.
    selectedPixels_ = {PixelOf(min), PixelOf(max)};
    overlays_.selection = {min, max};
    update();
}

void CJwGraphCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int hovered = Layout().ButtonAt(point);
    // A button stays pressed only while the pointer is on it. Sliding off clears it, and sliding
    // back does not press it again.
    SetButtonState(hovered, pressedButton_ == hovered ? pressedButton_ : -1);
    if (dragging_ && selectedPixels_) {
        // A quick drag past the edge selects up to the edge.
        const Box& plot = Layout().plot;
        SelectPixels({selectedPixels_->start, std::max(plot.left, std::min(point.x(), plot.right))});
    }
}

void CJwGraphCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int button = Layout().ButtonAt(point);
    SetButtonState(button, button);
    if (button >= 0) {
        emit ControlButtonCllicked(model_.buttons[button].eventId);
    } else if (features_.drag && Layout().plot.ToRect().contains(point)) {
        dragging_ = true;
        SelectPixels({point.x(), point.x()});
    }
}

void CJwGraphCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    SetButtonState(hoveredButton_, -1);
    // The flag is cleared before SelectionMade goes out, so a slot already finds the drag over. A
    // release that ends no drag emits nothing.
    if (std::exchange(dragging_, false) && selectedPixels_) {
        // A drag from 80 back to 30 is reported as 30 to 80. The braces pick the std::minmax
        // overload that returns copies; references into `selectedPixels_` would change when
        // SelectPixels overwrites it.
        const auto [start, end] = std::minmax({selectedPixels_->start, selectedPixels_->end});
        SelectPixels({start, end});
        emit SelectionMade(start, end, SampleAt(start), SampleAt(end));
    }
}

void CJwGraphCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && features_.align && Layout().plot.ToRect().contains(point)) {
        SetAlignment(0, DisplaySampleAt(point.x()));
    }
}

void CJwGraphCtrl::leaveEvent(QEvent* /*event*/) {
    SetButtonState(-1, -1);
    // Leaving abandons an unfinished drag along with its selection, without SelectionMade. A
    // selection that was already completed stays.
    if (std::exchange(dragging_, false)) {
        selectedPixels_.reset();
        overlays_.selection.reset();
        update();
    }
}

void CJwGraphCtrl::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
    emit KeyDown(event->key(), event->modifiers());
}

int CJwGraphCtrl::SampleAt(int x) const {
    const CGraphDataSet* set = model_.Set(0);
    if (!set) {
        return -1;
    }
    if (vqScope_) {
        return DisplaySampleAt(x);
    }
    // The count comes from set 0 here, whereas DisplaySampleAt spreads the width of the display
    // range over the plot. The two differ when the set does not fill that range.
    const qint64 sampleCount = zoomed_ ? set->Covered(model_.display).Width() : set->Count();
    return Interpolate(Layout().plot, x, model_.display.min, sampleCount);
}

int CJwGraphCtrl::DisplaySampleAt(int x) const {
    return Interpolate(Layout().plot, x, model_.display.min, model_.display.Width());
}

int CJwGraphCtrl::PixelOf(qint64 sample) const {
    // Converting a double that does not fit an int is undefined, so the position is clamped first;
    // 1e9 is still within int.
    constexpr double kFarOutside = 1e9;
    return static_cast<int>(std::clamp(Layout().SampleX(model_.display, sample), -kFarOutside, kFarOutside));
}

void CJwGraphCtrl::SelectPixels(PixelRange pixels) {
    selectedPixels_ = pixels;
    overlays_.selection = {SampleAt(pixels.start), SampleAt(pixels.end)};
    update();
}

void CJwGraphCtrl::SetButtonState(int hovered, int pressed) {
    // Mouse moves arrive in quick succession, so a repaint is requested only when a state differs.
    if (hovered != hoveredButton_ || pressed != pressedButton_) {
        hoveredButton_ = hovered;
        pressedButton_ = pressed;
        update();
    }
}

}  // namespace tamsor
