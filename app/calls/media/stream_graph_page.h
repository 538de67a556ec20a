// One page of the "Media" tab: a window a stream, on the "SQS" page or on the "Waveform" page, which
// scroll together with the metrics column. Interface thread.
#pragma once

#include <QWidget>
#include <optional>
#include <span>
#include <vector>

#include "app/calls/media/graph_rows.h"
#include "app/calls/media/stream_graph_wnd.h"

class QScrollBar;

namespace tamsor {

class IStreamHost;

// The graph size that the user chose, if any.
std::optional<int> ReadGraphSize();
bool WriteGraphSize(int size);

// One window a stream, on the "SQS" page or on the "Waveform" page.
class CStreamGraphPage : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Ivd, Waveform };
    enum class Move { Up = 0, Down = 1, None = 2 };

    CStreamGraphPage(Kind kind, IStreamHost* host, QWidget* parent, VoiceSinkFactory sinks = CreateAudioSink);

    void AddGraphs(const std::vector<std::uint16_t>& keys);
    void ClearGraphs();
    const std::vector<CStreamGraphWnd*>& GetGraphs() const { return graphs_; }
    // As narrow as the widest row of buttons allows, beside the scroll bar, and as low as the graphs'
    // keys and buttons allow.
    QSize minimumSizeHint() const override;
    // The height that the tallest graph needs for its title, key and buttons.
    int TallestGraph() const;
    // No row is laid out lower than this or than the tallest graph, so that rows beside each other on the
    // other page and in the metrics column keep the same height.
    void SetLeastRowHeight(int height);
    int GetLeastRowHeight() const;
    CStreamGraphWnd* GetGraph(std::size_t index) const;
    Kind GetKind() const { return kind_; }

    int GetGraphSize() const { return graphSize_; }
    void SetGraphSize(int size) { graphSize_ = size; }
    // Exchanges a window with its neighbour, and lays the page out again.
    void RearrangeGraphs(Move move, int index);
    void LayOut();
    int GetScrollPos() const;
    void SetScrollPos(int position);

    // The waveform labels, each up to its first comma.
    QStringList GetLabels() const;
    // The samples of two time ranges of two waveforms, held by their graphs.
    std::pair<std::span<const qint16>, std::span<const qint16>> MeasureEchoPair(float start1, float end1,
                                                                                float start2, float end2,
                                                                                int first, int second);

    // Pause, Resume and Stop of "Play All".
    void OnPageButton(StreamButton button);

signals:
    void Scrolled(int position, int step);
    void ResizeGraphsRequested(tamsor::CStreamGraphWnd* window);
    void MoveGraphRequested(tamsor::CStreamGraphWnd* window, bool up);
    void MeasureEchoRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetPositions();
    void OnMenuAboutToOpen(CStreamGraphWnd* window);

    Kind kind_;
    IStreamHost* host_;
    VoiceSinkFactory sinks_;
    QScrollBar* scrollBar_;
    std::vector<CStreamGraphWnd*> graphs_;
    int graphSize_ = kDefaultGraphSize;
    int leastRowHeight_ = 0;
    int lastPosition_ = 0;
    bool playAll_ = false;
};

}  // namespace tamsor
