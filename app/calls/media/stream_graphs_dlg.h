// The "Media" tab of a call window: for each RTP stream a row of three, its metrics, its IVD histogram and
// its waveform. The histograms and the waveforms are two pages beside the metrics column, and all three
// scroll together. Interface thread.
#pragma once

#include <QDialog>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/calls/media/stream_graph_page.h"

class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace tamsor {

class CJitterBuffer;
class CProgressWnd;
class CRtpStreamStats;
class CStreamMetricsDlg;
class IStreamHost;

class CStreamGraphsDlg : public QWidget {
    Q_OBJECT

public:
    CStreamGraphsDlg(IStreamHost* host, QWidget* parent, VoiceSinkFactory sinks = CreateAudioSink);
    ~CStreamGraphsDlg() override;

    void PrepareGraphs(const std::vector<std::uint16_t>& keys);
    void ClearGraphs();
    void ShowStreamStatistics(std::size_t index, const QString& label, const CRtpStreamStats* stats,
                              const CJitterBuffer* emulator, std::uint32_t clockRate = 0);
    void LoadStreamWaveform(std::size_t index, const QString& label, const QString& pcmFile,
                            CProgressWnd* progress);
    void ShowStreamMessage(std::size_t index, const QString& text);
    // The body of stream `index`'s page: its metrics, histogram and waveform in three bands.
    void PrintStreamPage(QPainter& painter, const QRect& body, std::size_t index) const;

    const std::vector<CStreamMetricsDlg*>& GetPanels() const { return panels_; }
    CStreamGraphPage& IvdPage() const { return *ivdPage_; }
    CStreamGraphPage& WaveformPage() const { return *waveformPage_; }
    QTabWidget& Sheet() const { return *sheet_; }
    // The metrics panel of a stream, which names its summary log.
    CStreamMetricsDlg* FindPanel(std::uint16_t key) const;

    void LayOut();

    // Room for the metrics beside the narrowest graphs.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int PanelsWidth() const;
    int ColumnWidth() const;
    void LayOutPanels(int offset);
    void SyncColumnWidths(CStreamMetricsDlg* panel, int column, int width);
    void ResizeGraphs(CStreamGraphWnd* window);
    void MoveGraph(CStreamGraphWnd* window, bool up);
    void Rearrange(CStreamGraphPage& page, CStreamGraphPage::Move move, int index, std::optional<int> size);
    void MoveRows(CStreamGraphPage::Move move, int index);
    void MeasureEcho();
    CStreamGraphPage& PageOf(const CStreamGraphWnd* window) const;

    IStreamHost* host_;
    std::vector<CStreamMetricsDlg*> panels_;
    std::vector<std::uint16_t> keys_;
    QTabWidget* sheet_;
    CStreamGraphPage* ivdPage_;
    CStreamGraphPage* waveformPage_;
    int columnOffset_ = 0;
};

// Asks for the height of the graphs, and for a move of one of them.
class CSizeGraphsDlg : public QDialog {
    Q_OBJECT

public:
    CSizeGraphsDlg(int fitSize, int index, int count, QWidget* parent);

    int GetValue() const { return value_; }
    CStreamGraphPage::Move GetMove() const { return move_; }
    void accept() override;

    QLineEdit& Edit() const { return *edit_; }

private:
    int fitSize_;
    int value_;
    CStreamGraphPage::Move move_ = CStreamGraphPage::Move::None;
    QLineEdit* edit_;
    QRadioButton* up_;
    QRadioButton* down_;
    QRadioButton* none_;
};

}  // namespace tamsor
