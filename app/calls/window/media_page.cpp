/*
 * Runs the measuring and decoding of a call's streams and hands the results to the graph pane.
 * ShowCall makes a new build and runs it for all streams, RebuildStream runs the existing one for
 * a single key, and both go through Run, which fills the pane afresh. Requests for frames,
 * transitions and logs are answered from the same build and come to nothing when there is none.
 * Graphs are dropped before the build and the build before the call, since each draws on the one
 * after it.
 */
#include "app/calls/window/media_page.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QVBoxLayout>

#include "app/calls/media/stream_graphs_dlg.h"
#include "app/calls/media/stream_metrics_dlg.h"
#include "app/calls/window/built_call.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/common/csv_log.h"
#include "app/views/common/list_printing.h"
#include "app/views/frame_list/frame_view.h"
#include "app/widgets/message_box.h"
#include "app/widgets/progress_wnd.h"
#include "app/widgets/qt_conversions.h"

namespace tamsor {

CMediaPage::CMediaPage(CFrameView* frameList, QWidget* parent, VoiceSinkFactory sinks)
    : CCallPage(kHelpTopic, parent),
      frameList_(frameList),
      pane_(new CStreamGraphsDlg(this, this, std::move(sinks))) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
}

CMediaPage::~CMediaPage() {
    // Runs while build_ still exists: the members are destroyed next, and the pane, a child
    // widget, only after them.
    pane_->ClearGraphs();
}

void CMediaPage::Clear() {
    pane_->ClearGraphs();
    build_.reset();
    call_.reset();
}

void CMediaPage::ShowCall(std::shared_ptr<const CBuiltCall> call) {
    Clear();
    call_ = std::move(call);
    // call_ is set first because the build takes its streams from it, and it is kept for as long
    // as the build.
    build_ = std::make_unique<CMediaBuild>(
        call_->GetStreams(), StreamMediaSettings::FromPreferences(thePreferences().jitterBuffer),
        [](std::string_view address) { return thePreferences().namingMap.GetLadderName(address); });
    Run(0);
}

void CMediaPage::RebuildStream(std::uint16_t key) {
    if (build_) {
        Run(key);
    }
}

void CMediaPage::Run(std::uint16_t key) {
    // Declared first and so released last: the page stays busy while PeekAndPump lets events in
    // and while the message boxes below are open.
    const BusyScope busy(*this);
    pane_->ClearGraphs();
    std::vector<std::uint16_t> keys;
    for (const CStreamMediaInfo& info : build_->GetStreams()) {
        keys.push_back(info.GetKey());
    }
    pane_->PrepareGraphs(keys);

    // Nothing may close or rebuild what the build uses while it runs.
    CProgressWnd progress(window());
    progress.ShowCancelButton(false);
    progress.SetText("Processing RTP Streams...");
    progress.Show();
    // A false result only adds a warning; the streams are shown all the same.
    const bool aligned =
        build_->Build(key, [&progress](const std::string& text, std::size_t position, std::size_t count) {
            progress.SetRange(0, static_cast<std::int64_t>(count));
            progress.SetPos(static_cast<std::int64_t>(position));
            progress.SetText(text);
            progress.PeekAndPump();
        });
    if (!aligned) {
        ShowWarning(window(), ToQString(kStreamTooLongText));
    }
    for (std::size_t index = 0; index < build_->GetStreams().size(); ++index) {
        const CStreamMediaInfo& info = build_->GetStreams()[index];
        // A stream without a label is passed over but keeps its place: with the second of three
        // skipped, the others still fill graphs 0 and 2.
        if (info.label.empty()) {
            continue;
        }
        const QString label = ToQString(info.label);
        // A stream without a descriptor is shown with a clock rate of 0.
        pane_->ShowStreamStatistics(index, label, info.stats.get(), info.emulator.get(),
                                    info.descriptor ? info.descriptor->GetClockRate() : 0);
        pane_->LoadStreamWaveform(index, ToQString(info.GetWaveformLabel()), PathToQString(info.pcmFile),
                                  &progress);
        if (!info.message.empty()) {
            pane_->ShowStreamMessage(index, ToQString(info.message));
        }
    }
    progress.Hide();
    pane_->LayOut();
    // The metrics and buttons of the streams set how small the window may become. A tab widget does not
    // pass on what its pages ask for, so each widget up to the window is told.
    for (QWidget* widget = pane_; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        widget->updateGeometry();
    }
    // One message for the build: every stream's file goes to the same folder.
    for (const CStreamMediaInfo& info : build_->GetStreams()) {
        if (!info.unwritableFile.empty()) {
            ShowFileError(window(), PathToQString(info.unwritableFile),
                          "The voice of a stream could not be written there.");
            break;
        }
    }
}

CStreamMediaInfo* CMediaPage::FindStream(std::uint16_t key) {
    return build_ ? build_->Find(key) : nullptr;
}

void CMediaPage::SelectFramesOfSamples(std::uint16_t key, std::int64_t first, std::int64_t last) {
    // Key 0, which ShowCall passes to Run for all streams, selects nothing here.
    const std::optional<SampleSelection> selection =
        build_ && key != 0 ? build_->FramesOfSamples(key, first, last) : std::nullopt;
    if (!selection || !frameList_) {
        return;
    }
    bool clear = true;
    for (const FrameItemKey packet : selection->packets) {
        // The exchange yields true once, so the first packet clears the old marks and the
        // following ones add to the new.
        frameList_->SelectFrame(packet, {.clearMarks = std::exchange(clear, false), .mark = true});
    }
    // Comes last and alone asks for show, so the list ends up at this frame and not at the last
    // packet marked.
    frameList_->SelectFrame(selection->first, {.show = true, .mark = true});
}

FrameTransitions CMediaPage::ComputeFrameTransitions(std::uint16_t key, std::int64_t start) {
    return build_ && key != 0 ? build_->Transitions(key, start, thePreferences().mediaColor)
                              : FrameTransitions();
}

void CMediaPage::SaveStreamLog(std::uint16_t key) {
    const CStreamMediaInfo* info = FindStream(key);
    if (!info) {
        return;
    }
    const std::optional<QString> path =
        AskForCsvLogFile(window(), ToQString(MakeStreamLogName("Stream Log ", info->label)));
    if (path && !build_->SaveStreamLog(key, path->toStdString())) {
        ShowFileError(window(), *path, "The file could not be written.");
    }
}

void CMediaPage::PrintPages(const PrintSection& section) {
    // One page per stream, its index being that of the graph; without a build nothing is printed.
    const std::size_t count = build_ ? build_->GetStreams().size() : 0;
    // The pages of every printout of the call windows: the document above, date, product and page below.
    const CReportPages pages(section);
    for (std::size_t index = 0; index < count; ++index) {
        pages.StartPage(static_cast<int>(index), static_cast<int>(count));
        pane_->PrintStreamPage(section.painter, pages.GetBody(), index);
    }
}

}  // namespace tamsor
