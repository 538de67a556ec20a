// The call list, the ladder and the call windows, fed by the refresh and tied to the frame list.

#include "app/calls/ladder/ladder_commands.h"
#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/calls/window/call_windows.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/frame/refresh_pump.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"

namespace tamsor {

void WireCallWindows(CMainFrame& frame) {
    CFrameView* list = &frame.FrameList();
    CLadderView* ladder = &frame.MainView().Ladder();
    CCallListView* calls = &frame.MainView().CallList();
    CTamsorUxView* view = &frame.MainView();
    // Call windows cascade over the main window, from the top of its central view.
    auto* windows = new CCallWindows(&frame, list, [&frame, view] {
        const QRect inner = frame.geometry();
        return QRect(QPoint(inner.left(), view->mapToGlobal(QPoint(0, 0)).y()), inner.bottomRight());
    });
    ladder->SetFrameList(list);
    calls->SetFrameList(list);

    QObject::connect(
        &frame.Pump(), &CRefreshPump::RowAdded, ladder,
        [ladder, calls](const EntryHandle& entry, const LayerHandle& layer, const CDecodeNode& node) {
            ladder->AddFrameEvent(entry, layer, node, thePreferences().hiddenOptions.showOnlyCallLegs);
            calls->AddCall(entry, layer, node);
        });
    QObject::connect(&frame.Pump(), &CRefreshPump::SliceFinished, calls, &CCallListView::UpdateItemCount);

    const auto open = [windows](FrameNumber frameNumber, std::uint16_t itemIndex) {
        windows->ShowAssociatedCall({frameNumber, itemIndex});
    };
    QObject::connect(list, &CFrameView::AssociatedCallRequested, windows, open);
    QObject::connect(calls, &CCallListView::AssociatedCallRequested, windows, open);
    QObject::connect(ladder, &CLadderView::AssociatedCallRequested, windows, open);
    QObject::connect(list, &CFrameView::CallWindowSelectionsResetRequested, windows,
                     &CCallWindows::ResetSelections);
    QObject::connect(&ladder->Commands(), &CLadderCommands::ShowMessageTextRequested, list,
                     &CFrameView::ShowMessageText);
    QObject::connect(windows, &CCallWindows::ShowMessageTextRequested, list, &CFrameView::ShowMessageText);
    const auto editNames = [&frame](const QString& name) { EditNamingMapOn(frame, name); };
    QObject::connect(&ladder->Commands(), &CLadderCommands::EditNamingMapRequested, &frame, editNames);
    QObject::connect(windows, &CCallWindows::EditNamingMapRequested, &frame, editNames);

    QObject::connect(&frame, &CMainFrame::TimeDisplayChanged, ladder, &CLadderView::SetTimeFormat);
    QObject::connect(&frame, &CMainFrame::TimeDisplayChanged, windows, &CCallWindows::SetTimeFormat);
    QObject::connect(list, &CFrameView::BaseTimeChanged, ladder, &CLadderView::SetBaseFrameTime);
    QObject::connect(list, &CFrameView::BaseTimeChanged, windows, &CCallWindows::SetBaseFrameTime);
    QObject::connect(&ladder->Commands(), &CLadderCommands::TimeFormatRequested, &frame,
                     &CMainFrame::SetTimeDisplay);
    QObject::connect(&ladder->Commands(), &CLadderCommands::DeltaTimeBaseRequested, list,
                     &CFrameView::SetDeltaTimeBase);
    QObject::connect(windows, &CCallWindows::TimeFormatRequested, &frame, &CMainFrame::SetTimeDisplay);
    QObject::connect(windows, &CCallWindows::DeltaTimeBaseRequested, list, &CFrameView::SetDeltaTimeBase);
    QObject::connect(&thePreferences().ladderControl, &CPreferenceGroup::Changed, ladder, [ladder, windows] {
        ladder->ApplyPreferences();
        windows->ApplyPreferences();
    });
    // The call preferences decide what a call flow holds, so every call window builds its own again.
    QObject::connect(&thePreferences().callList, &CPreferenceGroup::Changed, windows,
                     &CCallWindows::RefreshAll);
    QObject::connect(&frame.Document(), &CTamsorUxDoc::ViewsCleared, ladder, [ladder, calls] {
        ladder->OnInitialUpdate();
        calls->OnInitialUpdate();
    });
    QObject::connect(&frame.Document(), &CTamsorUxDoc::StatusChanged, calls, [&frame, calls] {
        calls->SetDocumentTitle(frame.Document().GetTitle());
        calls->SetDocumentBusy(frame.Document().IsBusy());
    });
}

}  // namespace tamsor
