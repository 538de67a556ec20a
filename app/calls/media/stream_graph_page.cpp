/*
 * Holds one window a stream in a column and keeps that column laid out, scrolled and played as
 * one. AddGraphs fills graphs_, whose order is the order on screen; LayOut stores each row's
 * unscrolled top in the window's rowY property, and SetPositions subtracts the scroll value from
 * it. A change of the scroll bar's value is announced by Scrolled, while SetScrollPos takes a
 * position from outside in silence. playAll_ decides whether Pause, Resume and Stop reach every
 * window or just the one whose button was clicked.
 */
#include "app/calls/media/stream_graph_page.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "app/settings/store/tsq_preference_manager.h"
#include "engine/base/registry_key.h"

namespace tamsor {
namespace {

constexpr char kGraphSizeValue[] = "GraphSizeValue";
constexpr int kLineStep = 10;
constexpr int kPageStep = 20;

// A single graph counts as First, since the index is tested before the count.
GraphPosition PositionOf(std::size_t index, std::size_t count) {
    if (index == 0) {
        return GraphPosition::First;
    }
    return index + 1 == count ? GraphPosition::Last : GraphPosition::Middle;
}

QString UpToComma(const QString& label) {
    const qsizetype comma = label.indexOf(',');
    return comma < 0 ? label : label.left(comma);
}

}  // namespace

// The size is kept under the registry key of the memoryLimit preference. A missing key or value
// gives nullopt, and AddGraphs then falls back to a fair share of the height.
std::optional<int> ReadGraphSize() {
    CRegistryKey key;
    if (!key.Open(thePreferences().memoryLimit.GetKeyPath(), RegistryAccess::ReadOnly)) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> size = key.QueryDword(kGraphSizeValue);
    return size ? std::optional<int>(static_cast<int>(*size)) : std::nullopt;
}

bool WriteGraphSize(int size) {
    CRegistryKey key;
    return key.Create(thePreferences().memoryLimit.GetKeyPath()) &&
           key.SetDword(kGraphSizeValue, static_cast<std::uint32_t>(size));
}

CStreamGraphPage::CStreamGraphPage(Kind kind, IStreamHost* host, QWidget* parent, VoiceSinkFactory sinks)
    : QWidget(parent),
      kind_(kind),
      host_(host),
      sinks_(std::move(sinks)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    scrollBar_->hide();
    scrollBar_->setSingleStep(kLineStep);
    scrollBar_->setPageStep(kPageStep);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int position) {
        // Listeners get the distance as well as the position: from 40 to 60 the step is 20.
        const int step = position - lastPosition_;
        lastPosition_ = position;
        SetPositions();
        emit Scrolled(position, step);
    });
}

// Positions are reckoned from the keys alone while the windows are appended to graphs_, so the
// page has to be empty first; ClearGraphs sees to that.
void CStreamGraphPage::AddGraphs(const std::vector<std::uint16_t>& keys) {
    for (std::size_t index = 0; index < keys.size(); ++index) {
        auto* window = new CStreamGraphWnd(keys[index], host_, this, sinks_);
        window->SetGraphPosition(PositionOf(index, keys.size()));
        // Direct, because the window opens its menu as soon as the emit returns, and the commands
        // must be set by then.
        connect(window, &CStreamGraphWnd::MenuAboutToOpen, this, &CStreamGraphPage::OnMenuAboutToOpen,
                Qt::DirectConnection);
        connect(window, &CStreamGraphWnd::ResizeGraphsRequested, this,
                &CStreamGraphPage::ResizeGraphsRequested);
        connect(window, &CStreamGraphWnd::MoveGraphRequested, this, &CStreamGraphPage::MoveGraphRequested);
        connect(window, &CStreamGraphWnd::MeasureEchoRequested, this,
                &CStreamGraphPage::MeasureEchoRequested);
        connect(window, &CStreamGraphWnd::PageButtonClicked, this, &CStreamGraphPage::OnPageButton);
        connect(window, &CStreamGraphWnd::PlayedAlone, this, [this] { playAll_ = false; });
        window->show();
        graphs_.push_back(window);
    }
    const int fit = graphs_.empty() ? height() : height() / static_cast<int>(graphs_.size());
    graphSize_ = ReadGraphSize().value_or(fit);
    updateGeometry();
    LayOut();
}

void CStreamGraphPage::ClearGraphs() {
    for (CStreamGraphWnd* window : graphs_) {
        delete window;
    }
    // Emptied before the scroll bar moves: setValue can run SetPositions, which would otherwise
    // walk over deleted windows.
    graphs_.clear();
    playAll_ = false;
    scrollBar_->setValue(0);
    scrollBar_->hide();
}

CStreamGraphWnd* CStreamGraphPage::GetGraph(std::size_t index) const {
    return index < graphs_.size() ? graphs_[index] : nullptr;
}

// In a page of three the top window may move down, the bottom one up and the middle one both ways;
// with fewer none moves. Measuring an echo takes two waveforms.
void CStreamGraphPage::OnMenuAboutToOpen(CStreamGraphWnd* window) {
    const auto at = std::ranges::find(graphs_, window);
    const std::size_t index = static_cast<std::size_t>(at - graphs_.begin());
    const bool many = graphs_.size() >= 3;
    window->SetPageCommandsEnabled(many, many && index > 0, many && index + 1 < graphs_.size(),
                                   kind_ == Kind::Waveform && graphs_.size() >= 2);
}

void CStreamGraphPage::OnPageButton(StreamButton button) {
    auto* sender = qobject_cast<CStreamGraphWnd*>(QObject::sender());
    switch (button) {
    case StreamButton::PlayAll: {
        // Every stream asks the same device: one message says it for all.
        bool refused = false;
        for (CStreamGraphWnd* window : graphs_) {
            window->StopPlaying();
            // StartPlaying sends no PlayedAlone, so playAll_ is not cleared behind this loop. It
            // also returns false for a window without a mapped voice, and IsMapped keeps that from
            // counting as a refusal by the device.
            refused |= !window->StartPlaying(true) && window->IsMapped();
        }
        if (refused) {
            CStreamGraphWnd::ShowNoSoundDevice();
        }
        playAll_ = true;
        break;
    }
    case StreamButton::Pause:
    case StreamButton::Resume:
    case StreamButton::Stop:
        for (CStreamGraphWnd* window : graphs_) {
            // After a single Play the click concerns just the window it came from; after Play All
            // it concerns every window.
            if (!playAll_ && window != sender) {
                continue;
            }
            if (button == StreamButton::Pause) {
                window->PausePlaying();
            } else if (button == StreamButton::Resume) {
                window->ResumePlaying();
            } else {
                window->StopPlaying();
            }
        }
        if (button == StreamButton::Stop) {
            playAll_ = false;
        }
        break;
    default:
        break;
    }
}

// Move::None, or a move past either end, swaps nothing but still scrolls to the top and lays out.
// That also applies a size given to SetGraphSize, which lays out nothing itself.
void CStreamGraphPage::RearrangeGraphs(Move move, int index) {
    const int count = static_cast<int>(graphs_.size());
    const int other = move == Move::Up ? index - 1 : index + 1;
    if (move != Move::None && index >= 0 && index < count && other >= 0 && other < count) {
        std::swap(graphs_[static_cast<std::size_t>(index)], graphs_[static_cast<std::size_t>(other)]);
        for (std::size_t at = 0; at < graphs_.size(); ++at) {
            graphs_[at]->SetGraphPosition(PositionOf(at, graphs_.size()));
        }
    }
    scrollBar_->setValue(0);
    LayOut();
}

void CStreamGraphPage::LayOut() {
    // A row is never lower than a graph needs for its key and buttons; rows that do not fit scroll.
    const GraphRowLayout layout = LayOutGraphRows(RowInputs(graphs_, &CStreamGraphWnd::GetLabelHeight),
                                                  height(), graphSize_, kGraphPageGap, GetLeastRowHeight());
    const bool scrolls = graphs_.size() >= 3 || layout.scrollMax > 0;
    const int barWidth = scrolls ? scrollBar_->sizeHint().width() : 0;
    // A shorter range can pull the value back and so run SetPositions with the old rowY values;
    // the call at the end places the rows by the new ones.
    scrollBar_->setRange(0, layout.scrollMax);
    scrollBar_->setVisible(scrolls);
    scrollBar_->setGeometry(width() - barWidth, 0, barWidth, height());
    for (std::size_t index = 0; index < graphs_.size(); ++index) {
        graphs_[index]->setProperty("rowY", layout.rows[index].y);
        graphs_[index]->resize(width() - barWidth, layout.rows[index].height);
    }
    SetPositions();
}

void CStreamGraphPage::SetLeastRowHeight(int height) {
    if (std::exchange(leastRowHeight_, height) != height) {
        updateGeometry();
        LayOut();
    }
}

int CStreamGraphPage::GetLeastRowHeight() const {
    return std::max(leastRowHeight_, TallestGraph());
}

void CStreamGraphPage::SetPositions() {
    for (CStreamGraphWnd* window : graphs_) {
        window->move(0, window->property("rowY").toInt() - scrollBar_->value());
    }
}

int CStreamGraphPage::GetScrollPos() const {
    return scrollBar_->value();
}

// With the signals blocked Scrolled is not emitted, so a page that follows another does not answer
// back. The handler's work on lastPosition_ and on the rows is therefore done here, with the value
// read back because the bar clamps it to its range.
void CStreamGraphPage::SetScrollPos(int position) {
    const QSignalBlocker blocker(scrollBar_);
    scrollBar_->setValue(position);
    lastPosition_ = scrollBar_->value();
    SetPositions();
}

void CStreamGraphPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    scrollBar_->setValue(0);
    LayOut();
}

void CStreamGraphPage::wheelEvent(QWheelEvent* event) {
    if (scrollBar_->isVisible()) {
        // A wheel notch is 120 units, positive away from the user, so one notch up goes 20 back
        // towards the top.
        scrollBar_->setValue(scrollBar_->value() - event->angleDelta().y() / 120 * kPageStep);
    }
}

QStringList CStreamGraphPage::GetLabels() const {
    QStringList labels;
    for (const CStreamGraphWnd* window : graphs_) {
        labels.push_back(UpToComma(window->GetLabelText()));
    }
    return labels;
}

// An index of -1, no item chosen, becomes a huge unsigned number, for which GetGraph returns null;
// the result is then two empty spans.
std::pair<std::span<const qint16>, std::span<const qint16>> CStreamGraphPage::MeasureEchoPair(
    float start1, float end1, float start2, float end2, int first, int second) {
    CStreamGraphWnd* one = GetGraph(static_cast<std::size_t>(first));
    CStreamGraphWnd* two = GetGraph(static_cast<std::size_t>(second));
    if (!one || !two) {
        return {};
    }
    const std::span<const qint16> samples1 = one->Graph().MeasureEcho(start1, end1);
    const std::span<const qint16> samples2 = two->Graph().MeasureEcho(start2, end2);
    return {samples1, samples2};
}

int CStreamGraphPage::TallestGraph() const {
    int height = 0;
    for (const CStreamGraphWnd* graph : graphs_) {
        if (graph->IsShown()) {
            height = std::max(height, graph->NeededHeight(width()));
        }
    }
    return height;
}

QSize CStreamGraphPage::minimumSizeHint() const {
    int width = 0;
    for (const CStreamGraphWnd* graph : graphs_) {
        width = std::max(width, graph->minimumSizeHint().width());
    }
    // The rows scroll once they do not fit, so the page shows at least one of them whole; only with three
    // rows or more does the chosen graph size count.
    const int row = GetLeastRowHeight();
    // With a graph size of 200 and a least row of 150, two graphs ask for 150 and three for 200.
    // The bar's width is counted even while it is hidden, so its appearance does not change the
    // minimum width.
    const int height = graphs_.empty() ? 0 : graphs_.size() >= 3 ? std::max(graphSize_, row) : row;
    return {width + scrollBar_->sizeHint().width(), height};
}

}  // namespace tamsor
