/*
 * Shows one stream as a title strip above a graph, which is either a histogram of packet counts or
 * a waveform, or above a message in the graph's place. LoadWaveform maps the voice file into
 * memory, and the player and SaveStreamAs read that one mapping, so Unmap has to take it from the
 * player before it goes. Control buttons either act here or are passed on to the page. Display
 * settings live with the host's stream: EditJitterSettings writes them and asks for a rebuild, and
 * LoadWaveform reads them back.
 */
#include "app/calls/media/stream_graph_wnd.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>

#include "app/calls/media/graph_rows.h"
#include "app/calls/media/stream_host.h"
#include "app/settings/dialogs/media_pages.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/list_printing.h"
#include "app/views/common/view_commands.h"
#include "app/widgets/message_box.h"
#include "app/widgets/progress_wnd.h"
#include "app/widgets/qt_conversions.h"
#include "app/widgets/tsq_file_dialog.h"
#include "engine/base/user_folders.h"
#include "engine/calls/media/rtp_stream_stats.h"

namespace tamsor {
namespace {

constexpr int kIvdBins = kSqsBinCount;
// The bars run from green to red.
constexpr double kIvdColorStep = 255.0 / kIvdBins;
constexpr int kMinIvdLimit = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBitsPerSample = 16;

struct ButtonLabel {
    StreamButton id;
    const char* label;
};

// The ids go to the graph as plain integers and come back through OnControlButtonClicked, which
// casts them to StreamButton again.
constexpr ButtonLabel kWaveformButtons[] = {
    {StreamButton::PlayAll, "Play All"}, {StreamButton::Play, "Play"}, {StreamButton::Pause, "Pause"},
    {StreamButton::Resume, "Resume"},    {StreamButton::Stop, "Stop"}, {StreamButton::Save, "Save"},
    {StreamButton::Jitter, "Jitter"},
};

}  // namespace

CStreamGraphWnd::CStreamGraphWnd(std::uint16_t streamKey, IStreamHost* host, QWidget* parent,
                                 VoiceSinkFactory sinks)
    : QWidget(parent),
      streamKey_(streamKey),
      host_(host),
      label_(new QLabel("<insert title here>", this)),
      labelText_(label_->text()),
      graph_(new CJwGraphCtrl(this)),
      message_(new QLabel("<insert warning here>", this)),
      player_(std::move(sinks)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Fixed while the placeholder is one line high: the page lays out a row without content at
    // this height, and later titles must not change it.
    label_->setFixedHeight(label_->sizeHint().height());
    message_->setTextFormat(Qt::PlainText);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->hide();
    // Qt then passes a right click on the graph to the parent, so this window's contextMenuEvent
    // serves the whole area.
    graph_->setContextMenuPolicy(Qt::NoContextMenu);
    player_.onTrackLine = [this](int sample) { graph_->SetTrackLine(sample); };

    connect(graph_, &CJwGraphCtrl::ControlButtonCllicked, this, &CStreamGraphWnd::OnControlButtonClicked);
    connect(graph_, &CJwGraphCtrl::SelectionMade, this, &CStreamGraphWnd::OnSelectionMade);
    // Direct, for the handler writes the transitions into the graph that asks for them, and they
    // must be there when the emit returns.
    connect(graph_, &CJwGraphCtrl::GetFrameProperties, this, &CStreamGraphWnd::OnGetFrameProperties,
            Qt::DirectConnection);
    connect(graph_, &CJwGraphCtrl::PCMLoadProgress, this, &CStreamGraphWnd::OnPCMLoadProgress);
    connect(graph_, &CJwGraphCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F1 && host_) {
            host_->ShowContextHelp();
        }
    });
    CreateCommands();
}

// The player stops first because it reads from the mapping that Unmap releases.
CStreamGraphWnd::~CStreamGraphWnd() {
    player_.Stop();
    Unmap();
    delete legend_;
}

void CStreamGraphWnd::CreateCommands() {
    Commands& c = commands_;
    c.refresh = AddViewCommand(this, "refreshCallFrames", "Refresh Call Frames", [this] {
        if (host_) {
            host_->RefreshCallFrames();
        }
    });
    c.zoomIn = AddViewCommand(this, "zoomIn", "Zoom In", [this] {
        // While this is set, OnSelectionMade does not drop the playback range on an empty
        // selection, so a click in a zoomed graph leaves the range as it was.
        zoomed_ = true;
        graph_->Zoom();
    });
    c.clearZoom = AddViewCommand(this, "clearZoom", "Clear Zoom", [this] {
        zoomed_ = false;
        // Clearing the zoom also gives up the playback range; the next Play hands the player none.
        selection_.reset();
        graph_->Restore();
    });
    c.saveLog = AddViewCommand(this, "saveToCsvLogFile", "Save to CSV Log File", [this] {
        if (host_) {
            host_->SaveStreamLog(streamKey_);
        }
    });
    c.showJitter = AddViewCommand(this, "showJitterOverTime", "Show Jitter Over Time", [this] {
        graph_->ToggleJitterDisplay();
        // The flag is read back from the graph after the toggle and stored with the stream, so
        // that the next LoadWaveform starts with the same display.
        if (CStreamMediaInfo* info = host_ ? host_->FindStream(streamKey_) : nullptr) {
            info->settings.displayJitterOverTime = graph_->GetJitterOverTimeFlag();
        }
    });
    c.showJitter->setCheckable(true);
    c.legend = AddViewCommand(this, "showWaveFormLegend", "Show Wave Form Legend", [this] { ShowLegend(); });
    c.timeScale =
        AddViewCommand(this, "showTimeScale", "Show Time Scale", [this] { graph_->ToggleTimeDisplay(); });
    c.timeScale->setCheckable(true);
    c.resize =
        AddViewCommand(this, "resizeGraphs", "Resize Graphs", [this] { emit ResizeGraphsRequested(this); });
    c.moveUp =
        AddViewCommand(this, "moveGraphUp", "Move Graph Up", [this] { emit MoveGraphRequested(this, true); });
    c.moveDown = AddViewCommand(this, "moveGraphDown", "Move Graph Down",
                                [this] { emit MoveGraphRequested(this, false); });
    c.measureEcho =
        AddViewCommand(this, "measureEcho", "Measure Echo", [this] { emit MeasureEchoRequested(); });
    c.print = AddViewCommand(this, "print", "Print", [this] {
        if (host_) {
            host_->PrintMedia();
        }
    });
    c.copy = AddViewCommand(this, "copy", "Copy", [] {});
    c.copyCell = AddViewCommand(this, "copyCell", "Copy Cell", [] {});
    c.selectAll = AddViewCommand(this, "selectAll", "Select All", [] {});
    // These stand in the menu but stay disabled, and their actions are empty.
    for (QAction* never : {c.copy, c.copyCell, c.selectAll}) {
        never->setEnabled(false);
    }
    c.help = AddViewCommand(this, "help", "Help", [this] {
        if (host_) {
            host_->ShowContextHelp();
        }
    });
}

// Runs right before the menu opens, since the mode, the zoom and the two checked displays can
// change without the menu. A histogram leaves the waveform commands disabled.
void CStreamGraphWnd::UpdateCommands() {
    const bool waveform = mode_ == Mode::Waveform;
    commands_.zoomIn->setEnabled(waveform);
    commands_.clearZoom->setEnabled(waveform && graph_->GetZoomed());
    commands_.showJitter->setEnabled(waveform);
    commands_.showJitter->setChecked(graph_->GetJitterOverTimeFlag());
    commands_.legend->setEnabled(waveform);
    commands_.timeScale->setEnabled(waveform);
    commands_.timeScale->setChecked(graph_->GetTimeFlag());
}

void CStreamGraphWnd::contextMenuEvent(QContextMenuEvent* event) {
    UpdateCommands();
    // The page knows the neighbours, and enables what concerns them.
    SetPageCommandsEnabled(false, false, false, false);
    // A page that listens turns on here what its row count and this window's place permit; with no
    // listener the four commands stay disabled.
    emit MenuAboutToOpen(this);
    const Commands& c = commands_;
    PopUpMenu(this, event->globalPos(),
              {c.refresh,    c.zoomIn,       c.clearZoom,   kMenuSeparator, c.saveLog, kMenuSeparator,
               c.showJitter, c.legend,       c.timeScale,   kMenuSeparator, c.resize,  c.moveUp,
               c.moveDown,   kMenuSeparator, c.measureEcho, kMenuSeparator, c.print,   kMenuSeparator,
               c.copy,       c.copyCell,     c.selectAll,   kMenuSeparator, c.help});
}

void CStreamGraphWnd::SetPageCommandsEnabled(bool resize, bool moveUp, bool moveDown, bool measureEcho) {
    commands_.resize->setEnabled(resize);
    commands_.moveUp->setEnabled(moveUp);
    commands_.moveDown->setEnabled(moveDown);
    commands_.measureEcho->setEnabled(measureEcho);
}

// What is left of the row's height when the window has no content to show.
int CStreamGraphWnd::GetLabelHeight() const {
    return label_->height();
}

// The whole title rather than the shortened text on the strip, so that the page can cut it at its
// comma.
QString CStreamGraphWnd::GetLabelText() const {
    return labelText_;
}

void CStreamGraphWnd::SetLabelText(const QString& text) {
    labelText_ = text;
    ShowLabelText();
}

// Called for a new title and again for a new size, since the width decides where the text is cut.
void CStreamGraphWnd::ShowLabelText() {
    // A title longer than the strip ends in an ellipsis rather than being cut; its tip tells it whole.
    const int room = label_->contentsRect().width() - 2 * label_->margin() - label_->indent() -
                     label_->fontMetrics().horizontalAdvance(' ');
    const QString shown = label_->fontMetrics().elidedText(labelText_, Qt::ElideRight, std::max(room, 0));
    label_->setText(shown);
    label_->setToolTip(shown == labelText_ ? QString() : labelText_);
}

// A view into the mapping, valid until Unmap; empty when no file is mapped.
std::span<const std::uint8_t> CStreamGraphWnd::GetVoice() const {
    return view_ ? std::span<const std::uint8_t>(view_, static_cast<std::size_t>(file_.size()))
                 : std::span<const std::uint8_t>();
}

// Turns shown_ on and shows the graph, so a caller with nothing to draw must hide it after this
// call, not before. The histogram gets bars and a logarithmic count axis, the waveform gets
// dragging.
void CStreamGraphWnd::ResetGraph(bool waveform) {
    messageMode_ = false;
    graph_->ClearPoints(0, true);
    graph_->SetGraphParams({.bars = !waveform, .logX = false, .logY = !waveform});
    graph_->SetFeatures({.drag = waveform, .align = false});
    shown_ = true;
    graph_->show();
    message_->hide();
}

void CStreamGraphWnd::ShowIvdHistogram(const QString& label, const CRtpStreamStats* stats) {
    mode_ = Mode::IvdHistogram;
    SetLabelText(label);
    ResetGraph(false);
    graph_->SetTicLimitsForQuad1Type(0, 0);
    graph_->SetHideXAxisEndTics(true);
    graph_->SetDrawYAxisPow10Tics(true);
    if (!stats) {
        graph_->hide();
        shown_ = false;
        return;
    }
    const CRtpStreamStats::SqsBins& bins = stats->GetSqsBins();
    const int largest = static_cast<int>(*std::ranges::max_element(bins));
    // A largest count of 0 or 1 still gives the axis a limit of 2, so that it keeps a scale; 50
    // gives 50.
    graph_->SetTicLimitsForQuad1Type(kIvdBins, std::max(largest, kMinIvdLimit));
    graph_->SetTicMarks({.countX = 10, .countY = 1, .labelEveryX = 1, .labelEveryY = 1});
    double red = 0;
    double green = 255;
    std::uint32_t total = 0;
    // Green falls as fast as red rises. Were there five bins, the step would be 51 and the colours
    // would run from (0, 255, 0) over (51, 204, 0) to (204, 51, 0), one step short of full red.
    for (int bin = 0; bin < kIvdBins; ++bin) {
        graph_->SetDataPointByX(bin, bin + 1, static_cast<int>(bins[static_cast<std::size_t>(bin)]));
        graph_->SetDataColor(bin, QColor(static_cast<int>(red), static_cast<int>(green), 0));
        graph_->SetKeyText(bin, ToQString(GetSqsBinLabel(bin)));
        red += kIvdColorStep;
        green -= kIvdColorStep;
        total += bins[static_cast<std::size_t>(bin)];
    }
    graph_->SetPacketsRecieved(static_cast<int>(total));
    // The bins were given the x values 1 to kIvdBins, so this range leaves room at both ends.
    graph_->SetDisplayRange(0, kIvdBins + 1);
}

// Takes down the old mapping, lets the graph draw the file and at the end maps it for playback. An
// empty file name means no voice: the graph is hidden and nothing is mapped.
void CStreamGraphWnd::LoadWaveform(const QString& label, const QString& pcmFile, CProgressWnd* progress) {
    progress_ = progress;
    mode_ = Mode::Waveform;
    SetLabelText(label);
    // The player must stop before its mapping goes, and the file must be closed before file_ gets
    // another name.
    player_.Stop();
    Unmap();
    ResetGraph(true);
    graph_->SetTicLimits(0, 0);
    graph_->EnableTimeDisplay(true);
    if (pcmFile.isEmpty()) {
        graph_->hide();
        shown_ = false;
        return;
    }
    // A window without a host, or a stream that the host does not find, is drawn with defaults: no
    // jitter display and no fixed maximum.
    const CStreamMediaInfo* info = host_ ? host_->FindStream(streamKey_) : nullptr;
    const StreamMediaSettings settings = info ? info->settings
                                              : StreamMediaSettings{.model = {},
                                                                    .displayJitterOverTime = false,
                                                                    .jitterOverTimeColor = 0x00FF00,
                                                                    .useJitterMax = false,
                                                                    .jitterMax = 0};
    graph_->SetJitterOverTimeColor(ToQColor(settings.jitterOverTimeColor));
    graph_->SetJitterOverTimeFlag(settings.displayJitterOverTime);
    graph_->SetUseJitterMaxFlag(settings.useJitterMax);
    graph_->SetUseJitterMaxValue(static_cast<int>(settings.jitterMax));
    for (const ButtonLabel& button : kWaveformButtons) {
        graph_->AddControlButton(static_cast<int>(button.id), button.label);
    }
    graph_->SetDefaultColor(ToQColor(thePreferences().mediaColor.GetColor(MediaFrameState::NoProblem)));

    file_.setFileName(pcmFile);
    // Two bytes a sample: 3200 bytes are 1600 samples. A file that does not exist has size 0 as
    // well, and so gets the warning about an empty stream.
    sampleCount_ = QFileInfo(pcmFile).size() / kBytesPerSample;
    if (progress_) {
        progress_->SetRange(0, sampleCount_);
        progress_->SetPos(0);
    }
    // The load reports back through OnPCMLoadProgress, so progress_ and its range must be set by
    // now.
    graph_->SetPCMFileExt(pcmFile, kBytesPerSample, kBitsPerSample);
    // The zoom that EditJitterSettings stored is put back after the load, so that a change of the
    // jitter settings does not lose the user's place.
    if (settings.zoomed) {
        graph_->SetDisplayRange(settings.displayMin, settings.displayMax);
        graph_->SetZoomed(true);
        zoomed_ = true;
    }
    progress_ = nullptr;

    // A length of zero is sorted out first, as it cannot be mapped. After each of the three
    // failures view_ is null and GetVoice empty, so the player is given no data, though the graph
    // stays as it was drawn.
    if (sampleCount_ == 0) {
        ShowWarning(this, "RTP Stream is Empty!!!");
    } else if (!file_.open(QIODevice::ReadOnly)) {
        ShowWarning(this, "Unable to Open RTP Stream!!!");
    } else if (!(view_ = file_.map(0, file_.size()))) {
        file_.close();
        ShowWarning(this, "Unable to Map RTP Stream!!!");
    }
    player_.SetData(GetVoice());
}

// The player loses its span first, or it would keep pointing into released memory. Also called
// with nothing mapped, where closing an unopened file has no effect.
void CStreamGraphWnd::Unmap() {
    player_.SetData({});
    if (view_) {
        file_.unmap(view_);
        view_ = nullptr;
    }
    file_.close();
}

// Puts a text in the graph's place until the next ResetGraph. shown_ is set too, since an earlier
// load without data may have left it false.
void CStreamGraphWnd::ShowMessage(const QString& text) {
    message_->setText(text);
    messageMode_ = true;
    shown_ = true;
    PlaceMessage();
}

// The text gets the lower half of the graph's area: an area from y 20 with height 200 puts it at
// 119 with height 100. The graph keeps its geometry while hidden, so it can be measured in either
// case.
void CStreamGraphWnd::PlaceMessage() {
    graph_->setVisible(!messageMode_ && shown_);
    message_->setVisible(messageMode_);
    if (messageMode_) {
        const QRect area = graph_->geometry();
        message_->setGeometry(area.left(), area.center().y(), area.width(), area.height() / 2);
    }
}

// The message is placed last because PlaceMessage reads the geometry just given to the graph. A
// row no higher than its title leaves the graph a height of zero.
void CStreamGraphWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    label_->setGeometry(0, 0, width(), label_->height());
    ShowLabelText();
    graph_->setGeometry(0, label_->height(), width(), std::max(0, height() - label_->height()));
    PlaceMessage();
}

void CStreamGraphWnd::PrintGraph(QPainter& painter, const QRect& target) const {
    if (!messageMode_) {
        graph_->PrintContents(painter, target);
        return;
    }
    const QStringList lines = message_->text().split('\n');
    const int lineHeight = PrintedLineHeight(painter.fontMetrics());
    // Centres the block of lines: three lines of 20 in a target of 200 start 70 below its top.
    int y = target.top() + target.height() / 2 - lineHeight * static_cast<int>(lines.size()) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(target.left(), y, target.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                         line);
        y += lineHeight;
    }
}

void CStreamGraphWnd::OnGetFrameProperties(int firstSample) {
    if (mode_ != Mode::Waveform || !host_) {
        return;
    }
    const FrameTransitions transitions = host_->ComputeFrameTransitions(streamKey_, firstSample);
    // The setters below take one entry a call, so what an earlier first sample left is dropped
    // before them.
    graph_->ResetTransitionArrays();
    for (const int boundary : transitions.stateBoundaries) {
        graph_->SetStateTransitionBoundary(boundary);
    }
    for (const StoredColor color : transitions.stateColors) {
        graph_->SetFrameDataColor(ToQColor(color));
    }
    // An empty list is told to the graph by a single kNoJitter entry.
    if (transitions.jitterValues.empty()) {
        graph_->SetJitter(CJwGraphCtrl::kNoJitter);
    }
    for (const int jitter : transitions.jitterValues) {
        graph_->SetJitter(jitter);
    }
    for (const int boundary : transitions.jitterBoundaries) {
        graph_->SetJitterTransitionBoundary(boundary);
    }
}

void CStreamGraphWnd::OnPCMLoadProgress(int sample) {
    if (progress_) {
        progress_->SetPos(sample);
        progress_->SetText("Processing PCM File\n\nFrame " + std::to_string(sample) + " of " +
                           std::to_string(sampleCount_));
    }
}

void CStreamGraphWnd::OnSelectionMade(int, int, int sampleMin, int sampleMax) {
    if (mode_ != Mode::Waveform) {
        return;
    }
    if (host_) {
        host_->SelectFramesOfSamples(streamKey_, sampleMin, sampleMax);
    }
    // The range is kept in bytes: samples 100 to 300 become 200 to 600. Equal ends select nothing,
    // which drops the range unless the graph is zoomed.
    if (sampleMin != sampleMax) {
        selection_ = VoiceRange{static_cast<std::uint32_t>(sampleMin) * kBytesPerSample,
                                static_cast<std::uint32_t>(sampleMax) * kBytesPerSample};
    } else if (!zoomed_) {
        selection_.reset();
    }
}

void CStreamGraphWnd::ShowNoSoundDevice() {
    // Qualified, because the member ShowMessage hides the free function of that name.
    tamsor::ShowMessage(nullptr, "Unable to open sound device for playback!!!");
}

// False has two causes: no mapped voice, which is passed over in silence, and a player that does
// not start, which is reported unless quiet. Play All passes quiet and reports once for its
// windows.
bool CStreamGraphWnd::StartPlaying(bool quiet) {
    player_.Stop();
    if (!IsMapped()) {
        return false;
    }
    if (!player_.Start(selection_)) {
        if (!quiet) {
            ShowNoSoundDevice();
        }
        return false;
    }
    return true;
}

void CStreamGraphWnd::OnControlButtonClicked(int id) {
    if (mode_ != Mode::Waveform) {
        return;
    }
    switch (static_cast<StreamButton>(id)) {
    case StreamButton::Play:
        // PlayedAlone makes the page forget Play All, so that a later Pause or Stop from this
        // window concerns it alone; a failed start leaves that state as it was.
        if (StartPlaying()) {
            emit PlayedAlone();
        }
        break;
    case StreamButton::Pause:
    case StreamButton::Resume:
    case StreamButton::Stop:
    case StreamButton::PlayAll:
        // These can concern the other streams as well, which the page knows and this window does
        // not.
        emit PageButtonClicked(static_cast<StreamButton>(id));
        break;
    case StreamButton::Save:
        SaveStream();
        break;
    case StreamButton::Jitter:
        EditJitterSettings();
        break;
    }
}

void CStreamGraphWnd::SaveStream() {
    if (!IsMapped()) {
        return;
    }
    FileRequest request;
    request.mode = FileDialogMode::Save;
    request.title = "Save RTP Stream";
    // The voice is played from its file in the private temporary folder; its copy goes elsewhere.
    request.fileName = QFileInfo(file_.fileName()).fileName();
    // A fresh account may have no documents folder yet; the home folder beats wherever we were started.
    const std::optional<std::filesystem::path> documents = GetMyDocumentsFolder();
    request.folder =
        documents && std::filesystem::is_directory(*documents) ? PathToQString(*documents) : QDir::homePath();
    request.filter = "PCM Files (*.pcm)|*.pcm|WAV Files (*.wav)|*.wav||";
    // A typed extension of a known type chooses that type; otherwise the filter shown does.
    const auto typeOf = [](const QString& path, int filterIndex) {
        // Filter indexes count from 1, so 2 is the WAV entry of the filter above; the order of the
        // two must match this test.
        return ChooseVoiceFileType(path.toStdString(),
                                   filterIndex == 2 ? VoiceFileType::Wav : VoiceFileType::Pcm);
    };
    // The dialog asks about the file with the type's extension, and a No lets the user choose again.
    request.finalName = [typeOf](const QString& path, int filterIndex) {
        return ToQString(CompleteVoiceFileName(path.toStdString(), typeOf(path, filterIndex)));
    };
    CTsqFileDialog dialog(request, this);
    if (!dialog.DoModal()) {
        return;
    }
    const QString path = dialog.GetPathName();
    // The rule that completed the name in the dialog also picks the format, so the two agree.
    SaveStreamAs(path, typeOf(path, dialog.GetFilterIndex()));
}

bool CStreamGraphWnd::SaveStreamAs(const QString& path, VoiceFileType type) {
    // The source's name goes along so that saving onto it can be told apart: writing there would
    // change the file under the mapping that is played.
    switch (SaveVoice(GetVoice(), file_.fileName().toStdString(), path.toStdString(), type)) {
    case SaveVoiceResult::Saved:
        return true;
    case SaveVoiceResult::TargetIsSource:
        ShowWarning(this,
                    "The stream is played from this file, so it cannot be saved over it.\n"
                    "Please choose another name.");
        return false;
    case SaveVoiceResult::Failed:
        ShowError(this, QString("Could not save %1.").arg(path));
        return false;
    }
    return false;
}

void CStreamGraphWnd::EditJitterSettings() {
    // A key of 0, an absent host or a stream that is not found leaves nothing to edit.
    CStreamMediaInfo* info = host_ && streamKey_ != 0 ? host_->FindStream(streamKey_) : nullptr;
    if (!info) {
        return;
    }
    const StreamMediaSettings& current = info->settings;
    const std::optional<StreamJitterSettings> chosen =
        EditStreamJitterSettings(host_->GetHostWindow(), labelText_,
                                 {.model = current.model,
                                  .showJitterOverTime = current.displayJitterOverTime,
                                  .jitterOverTimeColor = current.jitterOverTimeColor,
                                  .useJitterMax = current.useJitterMax,
                                  .jitterMaxValue = current.jitterMax});
    if (!chosen) {
        return;
    }
    info->settings.model = chosen->model;
    info->settings.displayJitterOverTime = chosen->showJitterOverTime;
    info->settings.jitterOverTimeColor = chosen->jitterOverTimeColor;
    info->settings.useJitterMax = chosen->useJitterMax;
    info->settings.jitterMax = chosen->jitterMaxValue;
    // LoadWaveform takes the zoom from these settings, so it is stored along with the user's
    // choices. The request for the rebuild comes last, when the settings are complete.
    info->settings.zoomed = graph_->GetZoomed();
    info->settings.displayMin = graph_->GetDisplayMin();
    info->settings.displayMax = graph_->GetDisplayMax();
    host_->RequestMediaBuild(streamKey_);
}

void CStreamGraphWnd::ShowLegend() {
    // Made at the first request and then brought forward again, even from a minimized state.
    if (!legend_) {
        legend_ = ShowMediaLegend(host_ ? host_->GetHostWindow() : this);
    }
    legend_->showNormal();
    legend_->raise();
    legend_->activateWindow();
}

// Finds by halving the least height at which the plot is two text lines high or more and the key
// has a row for every data set with a key text, then adds the title strip. This relies on a
// readable graph staying readable as it grows.
int CStreamGraphWnd::NeededHeight(int width) const {
    const GraphModel& model = graph_->Model();
    const auto keyed =
        std::ranges::count_if(model.sets, [](const CGraphDataSet& set) { return !set.keyText.isEmpty(); });
    // The graph's text grows with its area, so a wide graph needs more height than the smallest fonts do.
    const auto readable = [&](int height) {
        const GraphLayout layout(model, {0, 0, width, height});
        return layout.plot.Height() >= 2 * layout.textHeight && std::ssize(layout.keyRows) >= keyed;
    };
    int low = graph_->minimumSizeHint().height();
    int high = std::max(low, kMaxGraphSize);
    // When even the largest height will not do, that height is the answer and there is nothing to
    // search for.
    if (!readable(high)) {
        return label_->height() + high;
    }
    // high is always a readable height, and what lies below low has been ruled out. From 100 and
    // 400 the middle is 250; if that is readable high becomes 250, and if the next middle, 175, is
    // not, low becomes 176.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (readable(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return label_->height() + high;
}

// The title adds nothing to the width, as it can be cut with an ellipsis.
QSize CStreamGraphWnd::minimumSizeHint() const {
    // Tall enough for the title strip and the graph's key and buttons.
    return {graph_->minimumSizeHint().width(), label_->height() + graph_->minimumSizeHint().height()};
}

}  // namespace tamsor
