// One RTP stream on a graph: its IVD histogram, or the waveform of its decoded voice, which it plays,
// saves, and ties to the frames behind a selection. Interface thread.
#pragma once

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/calls/media/voice_player.h"
#include "controls/graph/jw_graph_ctrl.h"

class QLabel;

namespace tamsor {

class CProgressWnd;
class CRtpStreamStats;
class IStreamHost;

// The graph's own buttons.
enum class StreamButton { Play = 1, Pause = 2, Resume = 3, Stop = 4, Save = 5, PlayAll = 6, Jitter = 7 };

class CStreamGraphWnd : public QWidget {
    Q_OBJECT

public:
    enum class Mode { Nothing, IvdHistogram, Waveform };

    CStreamGraphWnd(std::uint16_t streamKey, IStreamHost* host, QWidget* parent,
                    VoiceSinkFactory sinks = CreateAudioSink);
    ~CStreamGraphWnd() override;

    void ShowIvdHistogram(const QString& label, const CRtpStreamStats* stats);
    void LoadWaveform(const QString& label, const QString& pcmFile, CProgressWnd* progress);
    // Stands in for the graph, for a stream that has none.
    void ShowMessage(const QString& text);
    void PrintGraph(QPainter& painter, const QRect& target) const;

    std::uint16_t GetStreamKey() const { return streamKey_; }
    bool IsShown() const { return shown_; }
    int GetLabelHeight() const;
    QString GetLabelText() const;
    CJwGraphCtrl& Graph() const { return *graph_; }
    // As narrow as the graph's buttons allow.
    QSize minimumSizeHint() const override;
    // The height that shows, at this width, the title strip and the whole graph: every entry of its key,
    // its buttons, and a plot at least two lines of text high, so that its top, middle and bottom tic
    // labels stand apart.
    int NeededHeight(int width) const;

    // The voice file, while it is open.
    std::span<const std::uint8_t> GetVoice() const;
    bool IsMapped() const { return !GetVoice().empty(); }

    // Playback. Start is false, after a message, when there is no sound device.
    bool StartPlaying(bool quiet = false);
    // The message of a device that refused to play; a quiet start leaves it to the caller.
    static void ShowNoSoundDevice();
    void PausePlaying() { player_.Pause(); }
    void ResumePlaying() { player_.Resume(); }
    void StopPlaying() { player_.Stop(); }
    bool IsPlaying() const { return player_.IsPlaying(); }
    std::optional<VoiceRange> GetSelection() const { return selection_; }
    // Asks for a name and a type, then writes the voice.
    void SaveStream();
    // Without questions: true when written.
    bool SaveStreamAs(const QString& path, VoiceFileType type);

    // Whether this window is the first or the last of its page, which the graph draws its axes for.
    void SetGraphPosition(GraphPosition position) { graph_->SetGraphPosition(position); }
    // "Resize Graphs", "Move Graph Up", "Move Graph Down" and "Measure Echo".
    void SetPageCommandsEnabled(bool resize, bool moveUp, bool moveDown, bool measureEcho);

signals:
    // "Play All", "Pause", "Resume" and "Stop" concern every waveform of the page.
    void PageButtonClicked(tamsor::StreamButton button);
    // A single "Play" has begun.
    void PlayedAlone();
    void ResizeGraphsRequested(tamsor::CStreamGraphWnd* window);
    void MoveGraphRequested(tamsor::CStreamGraphWnd* window, bool up);
    void MeasureEchoRequested();
    // Needs a direct connection: the menu opens when the signal returns.
    void MenuAboutToOpen(tamsor::CStreamGraphWnd* window);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Commands {
        QAction* refresh;
        QAction* zoomIn;
        QAction* clearZoom;
        QAction* saveLog;
        QAction* showJitter;
        QAction* legend;
        QAction* timeScale;
        QAction* resize;
        QAction* moveUp;
        QAction* moveDown;
        QAction* measureEcho;
        QAction* print;
        // The menu is the metrics panel's too; a graph has nothing to copy or select.
        QAction* copy;
        QAction* copyCell;
        QAction* selectAll;
        QAction* help;
    };

    void CreateCommands();
    void UpdateCommands();
    void ResetGraph(bool waveform);
    void Unmap();
    void OnControlButtonClicked(int id);
    void OnSelectionMade(int pixelMin, int pixelMax, int sampleMin, int sampleMax);
    void OnGetFrameProperties(int firstSample);
    void OnPCMLoadProgress(int sample);
    void EditJitterSettings();
    void ShowLegend();
    void PlaceMessage();

    void SetLabelText(const QString& text);
    void ShowLabelText();

    std::uint16_t streamKey_;
    IStreamHost* host_;

    QLabel* label_;
    QString labelText_;
    CJwGraphCtrl* graph_;
    QLabel* message_;
    Mode mode_ = Mode::Nothing;
    bool shown_ = true;
    bool messageMode_ = false;
    bool zoomed_ = false;
    QFile file_;
    uchar* view_ = nullptr;
    qint64 sampleCount_ = 0;
    std::optional<VoiceRange> selection_;
    CVoicePlayer player_;
    CProgressWnd* progress_ = nullptr;
    QPointer<QDialog> legend_;
    Commands commands_{};
};

}  // namespace tamsor
