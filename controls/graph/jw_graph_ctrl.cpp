/*
 * Keeps the model, display range and overlays of the graph widget and paints them. Changes to what
 * the graph shows end in MarkModified, which drops the kept layout and picture; the next paint
 * makes them again. Track line, alignment and marks are drawn over the kept picture, so changing
 * them only asks for a repaint. Zooming, moving and new limits all go through Display, which
 * bounds the range.
 */
#include "controls/graph/jw_graph_ctrl.h"

#include "controls/common/drawing.h"
#include "controls/common/prop_exchange.h"
#include "controls/graph/graph_module.h"
#include "controls/graph/graph_painter.h"

namespace tamsor {

namespace {

constexpr QColor kDefaultForeColor(224, 224, 224);
constexpr QColor kDefaultBackColor(0, 0, 0);
constexpr int kDefaultJitterAxisLimit = 100;

// The display range is 64 bits wide but is handed out as int, and repeated zooming out would soon
// exceed that.
qint64 WithinInt(qint64 value) {
    return std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace

CJwGraphCtrl::CJwGraphCtrl(QWidget* parent)
    : QWidget(parent), foreColor_(kDefaultForeColor), backColor_(kDefaultBackColor) {
    setAccessibleName("JwGraphCtrl Control");
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt then skips erasing the background, which holds only as long as paintEvent covers the
    // whole widget with the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CJwGraphCtrl::SetTicLimits(int limitX, int limitY) {
    SetLimits64(limitX, limitY);
}

void CJwGraphCtrl::SetTicLimits64(int limitX, qint64 limitY) {
    model_.jitter.axisLimit = kDefaultJitterAxisLimit;
    SetLimits64(limitX, limitY);
}

void CJwGraphCtrl::SetTicLimitsForQuad1Type(int limitX, int limitY) {
    // SetTicLimits leaves this flag alone, so calling it later does not bring the lower half back.
    model_.firstQuadrant = true;
    SetTicLimits(limitX, limitY);
}

void CJwGraphCtrl::SetTicLimitsForQuad1Type64(int limitX, qint64 limitY) {
    model_.firstQuadrant = true;
    SetTicLimits64(limitX, limitY);
}

void CJwGraphCtrl::AddDataPoint64(int set, int x, qint64 y) {
    if (CGraphDataSet* data = SetForWriting(set)) {
        data->Append({x, y});
    }
}

void CJwGraphCtrl::SetDataPointByX64(int set, int x, qint64 y) {
    // The set is fetched before x is checked, so a negative x stores no point but can still add a
    // set.
    if (CGraphDataSet* data = SetForWriting(set); data && x >= 0) {
        data->Put(x, {x, y});
    }
}

void CJwGraphCtrl::ClearPoints(int set, bool allSets) {
    if (allSets) {
        model_.sets.clear();
        model_.buttons.clear();
    } else if (model_.Set(set)) {
        // Later sets move down by one: after set 0 is removed, the former set 1 answers to number
        // 0.
        model_.sets.erase(model_.sets.begin() + set);
    }
    MarkModified();
}

QColor CJwGraphCtrl::GetDataColor(int set) const {
    const CGraphDataSet* data = model_.Set(set);
    return data ? data->color : QColor();
}

void CJwGraphCtrl::SetDataColor(int set, const QColor& color) {
    if (CGraphDataSet* data = model_.Set(set)) {
        Change(data->color, color);
    }
}

void CJwGraphCtrl::SetKeyText(int set, const QString& text) {
    if (CGraphDataSet* data = model_.Set(set)) {
        Change(data->keyText, text);
    }
}

void CJwGraphCtrl::OffsetSamples(int set, int offset) {
    // The entry is made even when no set has this number yet, so an offset may be given before the
    // data. With offset 80, a display of 0 to 800 shows the set's samples 80 to 880.
    Change(model_.sampleOffsets[set], offset);
}

void CJwGraphCtrl::Zoom() {
    if (!selectedPixels_) {
        return;
    }
    // A selection may run from right to left, so its ends are put in order. `start` and `end`
    // refer into `selectedPixels_`, which is why the range is worked out before the reset below.
    const auto [start, end] = std::minmax(selectedPixels_->start, selectedPixels_->end);
    const GraphRange range{DisplaySampleAt(start), DisplaySampleAt(end)};
    if (range.Width() > 0) {
        overlays_.selection.reset();
        selectedPixels_.reset();
        zoomed_ = true;
        Display(range);
    }
}

// Doubles the width about the centre: 100 to 300 becomes 0 to 400. The range may start below 0.
void CJwGraphCtrl::ZoomOut() {
    const GraphRange range = model_.display;
    const qint64 center = range.min + range.Width() / 2;
    Display({2 * range.min - center, 2 * range.max - center});
}

void CJwGraphCtrl::Restore() {
    overlays_.selection.reset();
    selectedPixels_.reset();
    zoomed_ = false;
    Display({origin_, origin_ + model_.limitX});
}

void CJwGraphCtrl::OffsetData(int offset) {
    const qint64 width = model_.display.Width();
    // With a width of 1000 and offset 500, the display becomes 450 to 1450.
    origin_ = offset - width / 20;
    Display({origin_, origin_ + width});
}

int CJwGraphCtrl::ReAlign() {
    Display({overlays_.alignmentSample, overlays_.alignmentSample + model_.display.Width()});
    return GetDisplayMin();
}

void CJwGraphCtrl::AddControlButton(int eventId, const QString& label) {
    model_.buttons.push_back({eventId, label});
    MarkModified();
    // The minimum size depends on the buttons, so the surrounding layout has to ask for it again.
    updateGeometry();
}

void CJwGraphCtrl::SetTrackLine(int sample) {
    overlays_.trackLine = sample;
    update();
}

void CJwGraphCtrl::SetAlignment(int /*set*/, int sample) {
    overlays_.alignmentSample = sample;
    update();
    // Emitted after the sample is stored, so that a slot calling ReAlign already moves to the new
    // one.
    emit AlignmentMarkAdded(sample);
}

void CJwGraphCtrl::AddAlignmentMark(int sample, const QColor& color, int index) {
    if (index >= 0) {
        // The list only grows: index 2 on an empty list makes three marks, the first two with
        // default values.
        overlays_.marks.resize(std::max<std::size_t>(overlays_.marks.size(), index + 1U));
        overlays_.marks[index] = {sample, color};
        update();
    }
}

void CJwGraphCtrl::PrintContents(QPainter& painter, const QRect& target) const {
    if (!painter.isActive()) {
        return;
    }
    // Saved before the scaling, so that the caller gets its painter back as it was. The layout is
    // made for the paper, and the one kept for the screen is not touched.
    painter.save();
    const GraphLayout layout(model_, ScaleToPaper(painter, target));
    painter.setClipRect(layout.bounds.ToRect(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    GraphPainter graph(painter, model_, layout, GraphColors{});
    graph.DrawGraph();
    graph.DrawOverlays(overlays_);
    painter.restore();
}

const GraphLayout& CJwGraphCtrl::Layout() const {
    // The size is compared too, because Qt can delay the resize event of a hidden widget, which
    // would leave a layout for the old size. The reference returned lasts until the next change.
    if (!layout_ || layout_->bounds != Box::OfSize(size())) {
        layout_.emplace(model_, Box::OfSize(size()));
    }
    return *layout_;
}

void CJwGraphCtrl::DoPropExchange(PropExchange& exchange) {
    exchange.Color("ForeColor", foreColor_, kDefaultForeColor);
    exchange.Color("BackColor", backColor_, kDefaultBackColor);
    // The exchange is given the colours themselves, not through Change, so the picture in the old
    // colours is dropped here.
    MarkModified();
}

QList<QWidget*> CJwGraphCtrl::CreatePropertyPages(QWidget* parent) {
    return {new CJwGraphCtrlPropPage(parent)};
}

void CJwGraphCtrl::paintEvent(QPaintEvent* /*event*/) {
    const GraphColors colors{backColor_, foreColor_};
    const qreal scale = devicePixelRatio();
    if (picture_.isNull() || picture_.devicePixelRatio() != scale) {
        // Rounded up so that no strip stays uncovered: a width of 101 at scale 1.25 takes 127
        // device pixels.
        picture_ = QImage(qCeil(width() * scale), qCeil(height() * scale), QImage::Format_RGB32);
        picture_.setDevicePixelRatio(scale);
        picture_.fill(backColor_);
        QPainter painter(&picture_);
        GraphPainter(painter, model_, Layout(), colors).DrawGraph();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    GraphPainter graph(painter, model_, Layout(), colors);
    graph.DrawButtons(hoveredButton_, pressedButton_);
    graph.DrawOverlays(overlays_);
}

void CJwGraphCtrl::resizeEvent(QResizeEvent* /*event*/) {
    MarkModified();
    if (selectedPixels_ && overlays_.selection) {
        // The selection keeps its samples when the width changes, so its pixels are worked out
        // anew; Zoom reads the pixels.
        selectedPixels_ = {PixelOf(overlays_.selection->min), PixelOf(overlays_.selection->max)};
    }
}

// Nothing is drawn here. Qt merges the requested repaints, so adding many points in a row costs
// one new picture.
void CJwGraphCtrl::MarkModified() {
    layout_.reset();
    picture_ = QImage();
    update();
}

void CJwGraphCtrl::Display(GraphRange range) {
    Change(model_.display, {WithinInt(range.min), WithinInt(range.max)});
}

void CJwGraphCtrl::SetLimits64(qint64 limitX, qint64 limitY) {
    model_.limitX = limitX;
    model_.limitY = limitY;
    // Curves and bars are scaled by the limit in their own set, so sets with old limits would no
    // longer match the axis.
    CopyLimitsToSets();
    Display({0, limitX});
}

void CJwGraphCtrl::NewDataSet() {
    model_.sets.emplace_back();
    CopyLimitsToSets();
}

void CJwGraphCtrl::CopyLimitsToSets() {
    for (CGraphDataSet& set : model_.sets) {
        set.limitX = model_.limitX;
        set.limitY = model_.limitY;
    }
}

// Can return null, which callers must test: with only set 0 present, asking for 3 adds set 1 and
// finds no set 3. Marking the change before the caller writes is enough, as painting waits for the
// event loop.
CGraphDataSet* CJwGraphCtrl::SetForWriting(int set) {
    if (!model_.Set(set)) {
        NewDataSet();
    }
    MarkModified();
    return model_.Set(set);
}

QSize CJwGraphCtrl::minimumSizeHint() const {
    return {GraphLayout::SmallestButtonRowWidth(model_), GraphLayout::SmallestHeight(model_)};
}

}  // namespace tamsor
