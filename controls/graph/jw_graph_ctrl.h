// The signal graph: data sets as curves or bars with axes, a key and buttons of its own, and voice files as
// waveforms coloured by frame state. Numbers that name no set are ignored. Interface thread.
#pragma once

#include <QImage>
#include <QWidget>
#include <span>

#include "controls/graph/graph_layout.h"
#include "controls/graph/graph_model.h"

namespace tamsor {

class PropExchange;

class CJwGraphCtrl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor ForeColor READ GetForeColor WRITE SetForeColor)
    Q_PROPERTY(QColor BackColor READ GetBackColor WRITE SetBackColor)

public:
    static constexpr int kNoTrackLine = GraphOverlays::kNoTrackLine;
    static constexpr int kNoJitter = -1;

    explicit CJwGraphCtrl(QWidget* parent = nullptr);

    QString GetTitleText() const { return model_.title; }
    void SetTitleText(const QString& text) { Change(model_.title, text); }
    QString GetAxisLabelX() const { return model_.labelX; }
    void SetAxisLabelX(const QString& text) { Change(model_.labelX, text); }
    QString GetAxisLabelY() const { return model_.labelY; }
    void SetAxisLabelY(const QString& text) { Change(model_.labelY, text); }
    QString GetDescText() const { return model_.description; }
    void SetDescText(const QString& text) { Change(model_.description, text); }
    // The signal colours are chosen for a dark screen, so a graph starts out dark in every palette.
    QColor GetForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color) { Change(foreColor_, color); }
    QColor GetBackColor() const { return backColor_; }
    void SetBackColor(const QColor& color) { Change(backColor_, color); }

    // Each also displays the range from 0 to `limitX`. The 64-bit forms reset the jitter axis to 100.
    void SetTicLimits(int limitX, int limitY);
    void SetTicLimits64(int limitX, qint64 limitY);
    void SetTicLimitsForQuad1Type(int limitX, int limitY);
    void SetTicLimitsForQuad1Type64(int limitX, qint64 limitY);
    void SetTicMarks(const GraphTicMarks& tics) { Change(model_.tics, tics); }
    void SetGraphParams(const GraphParams& params) { Change(model_.params, params); }
    void SetYTicLabelWidth(int chars) { Change(model_.ticLabelChars, chars); }
    void SetHideXAxisEndTics(bool hide) { Change(model_.hideEndTics, hide); }
    void SetDrawYAxisPow10Tics(bool draw) { Change(model_.powerOfTenTics, draw); }
    bool GetTimeFlag() const { return model_.timeRuler; }
    void EnableTimeDisplay(bool enable) { Change(model_.timeRuler, enable); }
    void ToggleTimeDisplay() { EnableTimeDisplay(!GetTimeFlag()); }

    // A number that names no set adds one set, and the point only if that set then has the number.
    void AddDataPoint(int set, int x, int y) { AddDataPoint64(set, x, y); }
    void AddDataPoint64(int set, int x, qint64 y);
    void SetDataPointByX(int set, int x, int y) { SetDataPointByX64(set, x, y); }
    void SetDataPointByX64(int set, int x, qint64 y);
    // Removes one set, or all sets and all buttons.
    void ClearPoints(int set, bool allSets);
    // Invalid for a number that names no set.
    QColor GetDataColor(int set) const;
    void SetDataColor(int set, const QColor& color);
    void SetKeyText(int set, const QString& text);
    void OffsetSamples(int set, int offset);
    // What the bars' percentages refer to.
    void SetPacketsRecieved(int packets) { Change(model_.packetsReceived, packets); }

    int GetDisplayMin() const { return static_cast<int>(model_.display.min); }
    int GetDisplayMax() const { return static_cast<int>(model_.display.max); }
    void SetDisplayRange(int min, int max) { Display({min, max}); }
    // Displays the selection, if it has a width.
    void Zoom();
    void ZoomOut();
    void Restore();
    bool GetZoomed() const { return zoomed_; }
    void SetZoomed(bool zoomed) { zoomed_ = zoomed; }
    // Moves the display, and the place Restore returns to, so that `offset` is a twentieth of the way in.
    void OffsetData(int offset);
    // Moves the display to start at the alignment sample, which it returns.
    int ReAlign();
    // Alignment leaves the axis as it is numbered, so there is nothing for this to do.
    void ZeroToAlign() {}

    void SetFeatures(const GraphFeatures& features) { features_ = features; }
    void AddControlButton(int eventId, const QString& label);
    enum class Unit { Samples, Pixels };
    void Select(Unit unit, int min, int max);
    void SetTrackLine(int sample);
    void SetAlignment(int set, int sample);
    void AddAlignmentMark(int sample, const QColor& color, int index);
    // Pixels then stand for the display range even where the data ends before it does.
    void SetUseVQScope(bool use) { vqScope_ = use; }
    GraphPosition GetGraphPosition() const { return position_; }
    void SetGraphPosition(GraphPosition position) { position_ = position; }

    // Appends a file of signed 8- or 16-bit samples to set 0; one that cannot be read loads nothing.
    void SetPCMFile(const QString& fileName, int blockAlign, int bitsPerSample);
    // For 16-bit files, also asks for colours and jitter (GetFrameProperties) and reports progress.
    void SetPCMFileExt(const QString& fileName, int blockAlign, int bitsPerSample);
    int GetLengthInSec() const { return lengthInSeconds_; }
    // The samples of set 0 between two times, padded with its last one. Valid until the next call.
    std::span<const qint16> MeasureEcho(float startSeconds, float endSeconds);
    int GetEchoDataSetSize() const { return static_cast<int>(echo_.size()); }

    // The answer to GetFrameProperties: one colour for each state boundary and one value for each jitter
    // boundary, holding from that sample on. The default colour holds before the first boundary.
    void ResetTransitionArrays() { transitions_ = {}; }
    void SetStateTransitionBoundary(int sample) { transitions_.stateBoundaries.push_back(sample); }
    void SetFrameDataColor(const QColor& color) { transitions_.colors.push_back(color.rgb()); }
    void SetJitterTransitionBoundary(int sample) { transitions_.jitterBoundaries.push_back(sample); }
    // A negative value says that the stream has no jitter values.
    void SetJitter(int jitter);
    void SetDefaultColor(const QColor& color) { defaultColor_ = color; }

    bool GetJitterOverTimeFlag() const { return model_.jitter.shown; }
    void SetJitterOverTimeFlag(bool show) { Change(model_.jitter.shown, show); }
    void ToggleJitterDisplay() { SetJitterOverTimeFlag(!GetJitterOverTimeFlag()); }
    QColor GetJitterOverTimeColor() const { return model_.jitter.color; }
    void SetJitterOverTimeColor(const QColor& color) { Change(model_.jitter.color, color); }
    // With the flag, the jitter axis of the next file loaded reaches at least to the value.
    bool GetUseJitterMaxFlag() const { return model_.jitter.useMax; }
    void SetUseJitterMaxFlag(bool use) { model_.jitter.useMax = use; }
    int GetUseJitterMaxValue() const { return model_.jitter.max; }
    void SetUseJitterMaxValue(int max) { model_.jitter.max = max; }

    // Draws the graph without its buttons.
    void PrintContents(QPainter& painter, const QRect& target) const;

    const GraphModel& Model() const { return model_; }
    // Where the plot and the buttons are on the screen.
    const GraphLayout& Layout() const;

    void DoPropExchange(PropExchange& exchange);
    QList<QWidget*> CreatePropertyPages(QWidget* parent);

    QSize sizeHint() const override { return {480, 160}; }
    // As narrow as the buttons allow.
    QSize minimumSizeHint() const override;

signals:
    void ControlButtonCllicked(int eventId);
    void AlignmentMarkAdded(int sample);
    void SelectionMade(int pixelMin, int pixelMax, int sampleMin, int sampleMax);
    // Needs a direct connection: the answer is read as soon as the signal returns.
    void GetFrameProperties(int firstSample);
    void PCMLoadProgress(int sample);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Transitions {
        std::vector<int> stateBoundaries;
        std::vector<QRgb> colors;
        std::vector<int> jitterBoundaries;
        std::vector<qint64> jitters;
    };
    struct PixelRange {
        int start = 0;
        int end = 0;
    };

    template <class T>
    void Change(T& setting, const T& value) {
        setting = value;
        MarkModified();
    }
    void MarkModified();
    void Display(GraphRange range);
    void SetLimits64(qint64 limitX, qint64 limitY);
    void NewDataSet();
    void CopyLimitsToSets();
    CGraphDataSet* SetForWriting(int set);

    int SampleAt(int x) const;
    int DisplaySampleAt(int x) const;
    int PixelOf(qint64 sample) const;
    void SelectPixels(PixelRange pixels);
    void SetButtonState(int hovered, int pressed);

    void LoadVoice(std::vector<qint16> samples, const StepSeries<QRgb>& colors);
    void LoadJitter(qint64 sampleCount);

    GraphModel model_;
    GraphOverlays overlays_;
    QColor foreColor_;
    QColor backColor_;
    GraphFeatures features_;
    GraphPosition position_ = GraphPosition::First;
    qint64 origin_ = 0;
    bool zoomed_ = false;
    bool vqScope_ = false;

    // Both are dropped by a change and made again when needed.
    mutable std::optional<GraphLayout> layout_;
    QImage picture_;

    int hoveredButton_ = -1;
    int pressedButton_ = -1;
    bool dragging_ = false;
    std::optional<PixelRange> selectedPixels_;

    Transitions transitions_;
    QColor defaultColor_ = Qt::black;
    int lengthInSeconds_ = 0;
    std::vector<qint16> echo_;
};

}  // namespace tamsor
