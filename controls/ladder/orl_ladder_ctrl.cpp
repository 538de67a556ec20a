#include "controls/ladder/orl_ladder_ctrl.h"

#include <QApplication>
#include <QMessageBox>

#include "controls/common/color_property_page.h"
#include "controls/common/drawing.h"
#include "controls/common/prop_exchange.h"

namespace tamsor {

namespace {

constexpr QColor kDefaultHotColor(255, 0, 0);
constexpr QColor kDefaultArrowColor(0, 0, 0);
constexpr float kMaxArrowSize = 1000;
constexpr int kMaxColumnWidth = 32767;

TimeFormat processTimeFormat = TimeFormat::Absolute;

}  // namespace

COrlLadderCtrl::COrlLadderCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), hotColor_(kDefaultHotColor), arrowColor_(kDefaultArrowColor) {
    setAccessibleName("OrlLadderCtrl Control");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    model_.SetRelease(&release_);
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
    ClampScroll();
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
    ClampScroll();
    return event;
}

void COrlLadderCtrl::AppendToNextNode(CLadderEvent event, std::uint32_t number, const QString& label) {
    event.destination = event.origin + 1;
    model_.AddNumberedEvent(event, number, label);
}

void COrlLadderCtrl::ShowAppended() {
    if (std::exchange(appended_, false)) {
        ClampScroll();
    }
}

void COrlLadderCtrl::RemoveEvent(int event) {
    model_.RemoveEventAt(event);
    ClampScroll();
}

void COrlLadderCtrl::RemoveAllEvents() {
    model_.RemoveAllEvents();
    ClampScroll();
}

void COrlLadderCtrl::SetMaxEvents(int maxEvents) {
    model_.SetMaxEvents(maxEvents);
    ClampScroll();
}

QString COrlLadderCtrl::GetEventLabel(int event) const {
    return model_.EventLabel(event);
}

void COrlLadderCtrl::SetEventLabel(int event, const QString& label) {
    if (model_.Event(event)) {
        model_.SetEventLabel(event, label);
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
        found->color = color.rgb();
        viewport()->update();
    }
}

bool COrlLadderCtrl::AddEventPair(int firstEvent, int secondEvent, const QColor& color) {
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
    if (tenthsOfPoint > 0 &&
        std::exchange(fontAsked_, {name, tenthsOfPoint}) != std::pair(name, tenthsOfPoint)) {
        style_.font = ControlFont(name, "DejaVu Sans Mono", tenthsOfPoint);
        Relayout();
    }
}

void COrlLadderCtrl::SetArrowScale(float pixels) {
    arrowScale_ = pixels;
    style_.arrowSize = pixels > 0 ? static_cast<int>(std::min(pixels, kMaxArrowSize)) : 0;
    Relayout();
}

void COrlLadderCtrl::SetColumnWidth(int pixels) {
    style_.columnWidth = std::clamp(pixels, 0, kMaxColumnWidth);
    Relayout();
}

TimeFormat COrlLadderCtrl::GetTimeFormat() {
    return processTimeFormat;
}

void COrlLadderCtrl::SetTimeFormat(TimeFormat format) {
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
    LadderStyle style = style_;
    style.timeFormat = processTimeFormat;
    return style;
}

}  // namespace tamsor
