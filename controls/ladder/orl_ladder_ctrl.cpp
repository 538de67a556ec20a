/*
 * Passes edits on to the model and then refreshes as little as the change needs: a repaint for
 * looks, ClampScroll when the number of rows or columns changes, Relayout when sizes may change.
 * Appended nodes and events skip this until ShowAppended does it once for all of them. While a
 * column fit is set, NoteLabel records the widest label and FittedColumnWidth turns it into a
 * column width that the view has room for. The time format is shared by all ladders of the process
 * and joins the other settings in Style.
 */
#include "controls/ladder/orl_ladder_ctrl.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <cmath>

#include "controls/common/color_property_page.h"
#include "controls/common/drawing.h"
#include "controls/common/prop_exchange.h"

namespace tamsor {

namespace {

constexpr QColor kDefaultHotColor(255, 0, 0);
constexpr QColor kDefaultArrowColor(0, 0, 0);
constexpr float kMaxArrowSize = 1000;
constexpr int kMaxColumnWidth = 32767;
constexpr int kLifelinesInView = 2;

// Shared by all ladders. Style copies it in at each call, so no control keeps a copy that could go
// stale.
TimeFormat processTimeFormat = TimeFormat::Absolute;

}  // namespace

COrlLadderCtrl::COrlLadderCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), hotColor_(kDefaultHotColor), arrowColor_(kDefaultArrowColor) {
    setAccessibleName("OrlLadderCtrl Control");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, Qt reports mouse moves only while a button is down, and the item under the
    // mouse could not be followed.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint event, so painting has to cover the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    model_.SetRelease(&release_);
    // The size is in tenths of a point, so this is 10 points. fontAsked_ still holds an empty name
    // and 0, so the call is not taken for a repeat.
    SetDisplayFont("Courier", 100);
}

int COrlLadderCtrl::AddNode(const QString& label) {
    const int node = model_.AddNode(label);
    ClampScroll();
    return node;
}

int COrlLadderCtrl::AppendNode(LadderNode node) {
    appended_ = true;
    return model_.AddNode(std::move(node));
}

void COrlLadderCtrl::RemoveNode(int node) {
    model_.RemoveNode(node);
    ClampScroll();
}

void COrlLadderCtrl::RemoveAllNodes() {
    model_.RemoveAllNodes();
    // Forgets the widest label before the Relayout, so that a fitted width can shrink again.
    widestLabel_ = 0;
    Relayout();
}

QString COrlLadderCtrl::GetNodeLabel(int node) const {
    return model_.NodeLabel(node);
}

void COrlLadderCtrl::SetNodeLabel(int node, const QString& label) {
    model_.SetNodeLabel(node, label);
    viewport()->update();
}

std::optional<LadderNodeType> COrlLadderCtrl::GetNodeType(int node) const {
    const LadderNode* found = model_.Node(node);
    return found ? std::optional(found->type) : std::nullopt;
}

void COrlLadderCtrl::SetNodeType(int node, LadderNodeType type) {
    model_.SetNodeType(node, type);
    viewport()->update();
}

bool COrlLadderCtrl::MoveNode(LadderDirection direction) {
    if (!IsSelected(LadderItemKind::Node)) {
        return false;
    }
    // A node keeps its number for life here and only its column changes, so the selection, which
    // holds the number, stays on the moved node. From position 0, a move to the left gives -1 and
    // is refused.
    const int from = model_.PositionOf(model_.Selection().number);
    const int to = direction == LadderDirection::Left ? from - 1 : from + 1;
    if (to < 0 || to >= model_.NodeCount()) {
        return false;
    }
    model_.SwapPositions(from, to);
    RevealColumn(to);
    return true;
}

int COrlLadderCtrl::AddEvent(const QString& label, int origin, int destination, const QVariant& userData,
                             const LadderEventTime& time) {
    const int event = model_.AddEvent(
        {.time = time, .origin = origin, .destination = destination == kNextNode ? origin + 1 : destination},
        label, userData);
    // A wider label can change the width of every column; otherwise only the scroll range has to
    // follow the new row.
    if (NoteLabel(label)) {
        Relayout();
    } else {
        ClampScroll();
    }
    return event;
}

// Takes the event by value to fill in the destination: origin 2 gives destination 3. AppendEvent
// has already noted the label and set appended_, so neither is done here.
void COrlLadderCtrl::AppendToNextNode(CLadderEvent event, std::uint32_t number, const QString& label) {
    event.destination = event.origin + 1;
    model_.AddNumberedEvent(event, number, label);
}

void COrlLadderCtrl::ShowAppended() {
    // Reading the flag also clears it, so a call with nothing new costs nothing, and a thousand
    // appended events cost one refresh.
    if (!std::exchange(appended_, false)) {
        return;
    }
    if (std::exchange(widerLabel_, false)) {
        Relayout();
    } else {
        ClampScroll();
    }
}

void COrlLadderCtrl::RemoveEvent(int event) {
    // widestLabel_ is left alone, so a fitted column does not shrink when its widest label goes.
    model_.RemoveEventAt(event);
    ClampScroll();
}

void COrlLadderCtrl::RemoveAllEvents() {
    model_.RemoveAllEvents();
    widestLabel_ = 0;
    Relayout();
}

void COrlLadderCtrl::SetMaxEvents(int maxEvents) {
    model_.SetMaxEvents(maxEvents);
    widestLabel_ = 0;
    Relayout();
}

QString COrlLadderCtrl::GetEventLabel(int event) const {
    return model_.EventLabel(event);
}

void COrlLadderCtrl::SetEventLabel(int event, const QString& label) {
    // Checked before NoteLabel, so that a label for an event that does not exist cannot widen the
    // columns.
    if (model_.Event(event)) {
        model_.SetEventLabel(event, label);
        if (NoteLabel(label)) {
            Relayout();
        }
        viewport()->update();
    }
}

QVariant COrlLadderCtrl::GetEventUserData(int event) const {
    return model_.EventUserData(event);
}

void COrlLadderCtrl::SetEventUserData(int event, const QVariant& userData) {
    model_.SetEventUserData(event, userData);
}

void COrlLadderCtrl::SetEventIsThick(int event, bool thick) {
    if (CLadderEvent* found = model_.Event(event)) {
        found->thick = thick;
        viewport()->update();
    }
}

void COrlLadderCtrl::SetEventColor(int event, const QColor& color) {
    if (CLadderEvent* found = model_.Event(event)) {
        // Only red, green and blue are kept; rgb() drops any transparency.
        found->color = color.rgb();
        viewport()->update();
    }
}

bool COrlLadderCtrl::AddEventPair(int firstEvent, int secondEvent, const QColor& color) {
    // Only schedules a repaint for when control returns to the event loop, so the pair added below
    // is already in the model by then.
    viewport()->update();
    return model_.AddEventPair(firstEvent, secondEvent, color);
}

void COrlLadderCtrl::FillEventPairs(bool fill) {
    style_.fillPairs = fill;
    viewport()->update();
}

bool COrlLadderCtrl::MoveEvent(bool /*up*/) {
    QMessageBox::warning(this, QString(), "Not Yet Implemented (not sure it should be)!!!");
    return false;
}

bool COrlLadderCtrl::IsSelected(LadderItemKind kind) const {
    // An empty selection has the kind None too, so without the first test asking for None would
    // return true.
    return kind != LadderItemKind::None && model_.Selection().kind == kind;
}

bool COrlLadderCtrl::SelectNodeByLabel(const QString& label) {
    if (const int node = model_.FindNode(label); node >= 0) {
        model_.Select({LadderItemKind::Node, node});
        RevealColumn(model_.PositionOf(node));
    }
    return true;
}

bool COrlLadderCtrl::SelectEvent(int event) {
    if (event < 0 || event >= GetEventCount()) {
        return false;
    }
    model_.Select({LadderItemKind::Event, event});
    viewport()->update();
    return true;
}

void COrlLadderCtrl::SetDisplayFont(const QString& name, int tenthsOfPoint) {
    // The size is tested first, so a size of zero or less is ignored and does not replace the font
    // asked for last.
    if (tenthsOfPoint > 0 &&
        std::exchange(fontAsked_, {name, tenthsOfPoint}) != std::pair(name, tenthsOfPoint)) {
        style_.font = ControlFont(name, "DejaVu Sans Mono", tenthsOfPoint);
        // NoteLabel estimates widths from this, so it has to be set before MeasureLabels, which in
        // turn has to run before the Relayout that uses the result.
        widestCharacter_ = QFontMetricsF(style_.font).maxWidth();
        MeasureLabels();
        Relayout();
    }
}

void COrlLadderCtrl::SetArrowScale(float pixels) {
    arrowScale_ = pixels;
    // The cap is applied before the cast, because converting a float too large for an int is
    // undefined. 12.7 gives 12, and zero, negative and NaN values give 0. GetArrowScale still
    // returns the number as it was set.
    style_.arrowSize = pixels > 0 ? static_cast<int>(std::min(pixels, kMaxArrowSize)) : 0;
    Relayout();
}

void COrlLadderCtrl::SetColumnWidth(int pixels) {
    // Ends the fitting: from here on NoteLabel measures nothing, until FitColumnWidth sets a fit
    // again.
    fit_.reset();
    style_.columnWidth = std::clamp(pixels, 0, kMaxColumnWidth);
    Relayout();
}

void COrlLadderCtrl::FitColumnWidth(LadderColumnFit fit) {
    // Clamped from the widest down, so that narrowest <= usual <= widest holds, which std::clamp
    // in FittedColumnWidth relies on. A narrowest of 50, usual of 200 and widest of 120 become 50,
    // 120 and 120.
    fit.widest = std::clamp(fit.widest, 0, kMaxColumnWidth);
    fit.usual = std::clamp(fit.usual, 0, fit.widest);
    fit.narrowest = std::clamp(fit.narrowest, 0, fit.usual);
    fit_ = fit;
    // Labels that came while no fit was set were not measured, so they are caught up on here.
    MeasureLabels();
    Relayout();
}

int COrlLadderCtrl::WidthShowing(int lifelines) const {
    return WidthShowing(lifelines, fit_ ? fit_->narrowest : style_.columnWidth);
}

int COrlLadderCtrl::WidthShowingUsually(int lifelines) const {
    return WidthShowing(lifelines, fit_ ? fit_->usual : style_.columnWidth);
}

int COrlLadderCtrl::WidthShowing(int lifelines, int columnWidth) const {
    LadderStyle style = Style();
    style.columnWidth = columnWidth;
    // Adds what the control has around its viewport: a frame on both sides and the vertical scroll
    // bar, which is always shown.
    return LadderLayout::WidthFitting(style, lifelines) + 2 * frameWidth() +
           verticalScrollBar()->sizeHint().width();
}

// Labels that cannot be wider than the widest so far are not measured, nor any once the widest column
// width is reached: a load gives hundreds of thousands. The guess from the widest character holds only
// where the font itself draws every character, which it does for plain ASCII.
bool COrlLadderCtrl::NoteLabel(const QString& label) {
    if (!fit_ || label.isEmpty() ||
        LadderLayout::ColumnWidthForText(widestLabel_, style_.arrowSize) >= fit_->widest) {
        return false;
    }
    const QString drawn = LadderLayout::DrawnLabel(label);
    const bool ascii = std::ranges::all_of(drawn, [](QChar character) { return character.unicode() < 0x80; });
    // With a widest character of 8 pixels, ten ASCII characters take at most 80, so they need no
    // measuring once a label of 80 or more is known.
    if (ascii && drawn.size() * widestCharacter_ <= widestLabel_) {
        return false;
    }
    // Drawn text is placed at whole pixels, so a part of one counts as a whole one.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(style_.font).horizontalAdvance(drawn)));
    if (width <= widestLabel_) {
        return false;
    }
    widestLabel_ = width;
    return true;
}

// Labels still to be written are left to be measured when they are shown.
void COrlLadderCtrl::MeasureLabels() {
    widestLabel_ = 0;
    // Without a fit the loop ends at once and the width stays 0. Starting from 0 matters after a
    // change of font, when the old pixel widths no longer apply.
    for (int event = 0; fit_ && event < model_.EventCount(); ++event) {
        if (model_.Event(event)->labelKey == kNoLabelKey) {
            NoteLabel(model_.EventLabel(event));
        }
    }
}

// Call only while fit_ is set, as it is read unchecked.
int COrlLadderCtrl::FittedColumnWidth() const {
    const int needed =
        widestLabel_ > 0 ? LadderLayout::ColumnWidthForText(widestLabel_, style_.arrowSize) : 0;
    const int width = std::clamp(needed, fit_->usual, fit_->widest);
    if (!hasSize_) {
        return width;
    }
    // Both parties of a call stay in view: the width gives way before the second lifeline would leave, and
    // in a view too narrow for two, before the first would.
    const LadderLayout layout = ScreenLayout();
    // Take a usual width of 100, a narrowest of 80 and a label that needs 150. If two lifelines
    // fit at up to 130, the result is 130. If they fit only at up to 60, that is below the
    // narrowest, so one lifeline is tried: with room for 190 the full 150 is used. If even one
    // does not fit, the narrowest is returned.
    for (int lifelines = kLifelinesInView; lifelines > 0; --lifelines) {
        if (const int room = layout.WidestColumnFitting(lifelines); room >= fit_->narrowest) {
            return std::min(width, room);
        }
    }
    return fit_->narrowest;
}

TimeFormat COrlLadderCtrl::GetTimeFormat() {
    return processTimeFormat;
}

void COrlLadderCtrl::SetTimeFormat(TimeFormat format) {
    // The new format is stored before the loop, because each ladder reads it again during its
    // Relayout. Setting the same format twice does nothing.
    if (std::exchange(processTimeFormat, format) == format) {
        return;
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* ladder = qobject_cast<COrlLadderCtrl*>(widget)) {
            ladder->Relayout();
        }
    }
}

void COrlLadderCtrl::SetBaseFrameTime(double seconds) {
    style_.baseFrameTime = seconds;
    viewport()->update();
}

QColor COrlLadderCtrl::GetForeColor() const {
    // An invalid colour means that none was set, so setting QColor() makes the text follow the
    // palette again.
    return foreColor_.isValid() ? foreColor_ : palette().color(QPalette::Text);
}

void COrlLadderCtrl::SetForeColor(const QColor& color) {
    foreColor_ = color;
    viewport()->update();
}

QColor COrlLadderCtrl::GetBackColor() const {
    return backColor_.isValid() ? backColor_ : palette().color(QPalette::Base);
}

void COrlLadderCtrl::SetBackColor(const QColor& color) {
    backColor_ = color;
    viewport()->update();
}

void COrlLadderCtrl::SetHotColor(const QColor& color) {
    hotColor_ = color;
    viewport()->update();
}

void COrlLadderCtrl::SetArrowColor(const QColor& color) {
    arrowColor_ = color;
    viewport()->update();
}

void COrlLadderCtrl::DoPropExchange(PropExchange& exchange) {
    // The default is the invalid colour, not the palette's present one, so that a ladder whose
    // colours were never set goes on following the palette.
    exchange.Color("ForeColor", foreColor_, QColor());
    exchange.Color("BackColor", backColor_, QColor());
    exchange.Color("HotColor", hotColor_, kDefaultHotColor);
    exchange.Color("ArrowColor", arrowColor_, kDefaultArrowColor);
    viewport()->update();
}

QList<QWidget*> COrlLadderCtrl::CreatePropertyPages(QWidget* parent) {
    return {new ColorPropertyPage(*this, parent)};
}

void COrlLadderCtrl::AboutBox() {
    QMessageBox::about(this, "About OrlLadderCtrl Control", "OrlLadderCtrl Control, Version 1.0");
}

LadderStyle COrlLadderCtrl::Style() const {
    // Code that needs the time format has to call this rather than read style_, whose own
    // timeFormat is not kept up to date.
    LadderStyle style = style_;
    style.timeFormat = processTimeFormat;
    return style;
}

}  // namespace tamsor
