// The frame list, the detail panes and the statistics, tied to each other and to the document.

#include <memory>
#include <utility>

#include "app/document/tamsor_ux_doc.h"
#include "app/frame/call_window_map.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/frame/refresh_pump.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/data/data_decode_view.h"
#include "app/views/decode/decode_tree_bar.h"
#include "app/views/decode/decode_tree_view.h"
#include "app/views/frame_list/frame_view.h"
#include "app/views/statistics/stat_list_view.h"
#include "app/views/watch/watch_view.h"

namespace tamsor {
namespace {

void ReinitViews(CMainFrame& frame) {
    frame.CallWindows().CloseAllAssociatedCalls();
    frame.FrameList().ResetMarks();
    frame.FrameList().OnInitialUpdate();
    frame.DecodeBar().GetTree()->OnInitialUpdate();
    frame.DataDecode().OnInitialUpdate();
    frame.MainView().Statistics().OnInitialUpdate();
    frame.Watch().OnInitialUpdate();
}

void KeepMarksAcrossRefresh(const CTamsorUxDoc& document, CFrameView* list) {
    const auto saved = std::make_shared<SavedMarkList>();
    QObject::connect(&document, &CTamsorUxDoc::AboutToRefresh, list, [saved, list](bool restoreMarks) {
        *saved = restoreMarks ? list->SaveMarks() : SavedMarkList();
    });
    QObject::connect(&document, &CTamsorUxDoc::Done, list,
                     [saved, list] { list->RestoreMarks(std::exchange(*saved, {})); });
}

void WireFrameListCommands(CMainFrame& frame) {
    using enum CommandId;
    CFrameView* list = &frame.FrameList();
    CCommandSet& commands = frame.Commands();
    list->SetCaptureCommands(commands.Action(StartCapture), commands.Action(StopCapture));
    commands.Bind(Find, [list] { list->FindFrames(); });
    commands.Bind(FindNext, [list] { list->FindAgain(false); });
    commands.Bind(FindPrevious, [list] { list->FindAgain(true); });
    commands.Bind(SaveMarkedPackets,
                  [&frame, list] { frame.Saver().SaveMarkedPackets(list->GetMarkedFrameNumbers()); });

    const auto update = [&frame, &commands, list] {
        commands.SetAvailable(Find, list->GetEntry(0).IsValid());
        // As in the list's own menu: marked frames can be kept while the capture goes on.
        commands.SetAvailable(SaveMarkedPackets, list->HasMarkedFrames());
    };
    QObject::connect(list, &CFrameView::StateChanged, list, update);
    QObject::connect(&frame.Document(), &CTamsorUxDoc::StatusChanged, list, update);
    update();

    using Frames = std::vector<FrameNumber>;
    QObject::connect(list, &CFrameView::SaveMarkedPacketsRequested, &frame,
                     [&frame](const Frames& frames) { frame.Saver().SaveMarkedPackets(frames); });
    QObject::connect(list, &CFrameView::SaveMarkedPacketsAsRtpRequested, &frame,
                     [&frame](const Frames& frames) { frame.Saver().SaveMarkedPacketsAsRtp(frames); });
}

}  // namespace

void WireViews(CMainFrame& frame) {
    CFrameView* list = &frame.FrameList();
    frame.DecodeBar().SetFrameView(list);
    frame.DataDecode().LinkTo(frame.DecodeBar().GetTree());
    QObject::connect(list, &CFrameView::DisplayFrameRequested, &frame, &CMainFrame::DisplayFrame);
    QObject::connect(list, &CFrameView::TimeFormatRequested, &frame, &CMainFrame::SetTimeDisplay);
    QObject::connect(list, &CFrameView::BaseTimeChanged, &frame, &CMainFrame::SetDeltaTimeBase);
    QObject::connect(list, &CFrameView::AssociatedCallRequested, &frame, &CMainFrame::ShowAssociatedCall);
    CCallWindowMap* calls = &frame.CallWindows();
    QObject::connect(list, &CFrameView::CallWindowSelectionsResetRequested, calls,
                     &CCallWindowMap::ResetSelections);
    QObject::connect(&thePreferences().ladderControl, &CPreferenceGroup::Changed, calls,
                     &CCallWindowMap::ApplyLadderPreferences);
    QObject::connect(&frame.Pump(), &CRefreshPump::StatisticsDue, &frame.MainView().Statistics(),
                     &CStatListView::RefreshStatistics);
    QObject::connect(&frame.Document(), &CTamsorUxDoc::ViewsCleared, &frame,
                     [&frame] { ReinitViews(frame); });
    KeepMarksAcrossRefresh(frame.Document(), list);
    WireFrameListCommands(frame);
}

}  // namespace tamsor
