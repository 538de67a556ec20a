// The call list, the ladder and the call windows, fed by the refresh and tied to the frame list.

#include "app/calls/ladder/ladder_commands.h"
#include "app/calls/list/call_list_view.h"
#include "app/calls/list/ladder_view.h"
#include "app/calls/window/associated_call_dlg.h"
#include "app/calls/window/call_windows.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/call_window_map.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/frame/refresh_pump.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"

namespace tamsor {
namespace {

// The main window keeps the call windows and tells them what concerns them all; they are made here.
CallWindowOps MakeCallWindowOps(CCallWindows* windows) {
    // The cast is not checked at run time, so the operations below may be given only windows that
    // really are CAssociatedCallDlg objects.
    const auto dialog = [](QWidget* window) { return static_cast<CAssociatedCallDlg*>(window); };
    return {
        .create = [windows](FrameItemKey call, QWidget*) -> QWidget* { return &windows->Create(call); },
        .cascadeAndShow =
            [windows, dialog](QWidget* window, int slot, bool reposition) {
                // The area is asked for on each call instead of being captured once, because the
                // main window may have been moved or resized since.
                dialog(window)->CascadeAndShow(slot, reposition, windows->GetCascadeArea());
            },
        .setTimeFormat = [dialog](QWidget* window,
                                  TimeFormat format) { dialog(window)->SingleCall().SetTimeFormat(format); },
        .setBaseFrameTime = [dialog](QWidget* window,
                                     double time) { dialog(window)->SingleCall().SetBaseFrameTime(time); },
        .applyLadderPreferences =
            [dialog](QWidget* window) { dialog(window)->SingleCall().ApplyPreferences(); },
        .rebuildCallFlow = [dialog](QWidget* window) { dialog(window)->ApplyCallPreferences(); },
        .resetSelections = [dialog](QWidget* window) { dialog(window)->SingleCall().ResetSelections(); },
        .title = [](QWidget* window) { return window->windowTitle(); },
    };
}

}  // namespace

// Call this once per frame: a second call would make another CCallWindows and connect the signals
// again, so that each request would be handled twice.
void WireCallWindows(CMainFrame& frame) {
    CFrameView* list = &frame.FrameList();
    CLadderView* ladder = &frame.MainView().Ladder();
    CCallListView* calls = &frame.MainView().CallList();
    CTamsorUxView* view = &frame.MainView();
    // Call windows cascade over the main window, from the top of its central view.
    auto* windows = new CCallWindows(&frame, list, [&frame, view] {
        // For a top-level window geometry() is in screen coordinates, as is the result of
        // mapToGlobal, so the two can be combined. With a main window from (100, 80) to (1099,
        // 879) and the view's top at y = 160, the area runs from (100, 160) to (1099, 879).
        const QRect inner = frame.geometry();
        return QRect(QPoint(inner.left(), view->mapToGlobal(QPoint(0, 0)).y()), inner.bottomRight());
    });
    ladder->SetFrameList(list);
    calls->SetFrameList(list);

    // Only an item that carries something of a call can start one.
    frame.Pump().SetRowReader([ladder, calls](const EntryHandle& entry, const LayerHandle& layer,
                                              const CDecodeNode& node, bool callInfo) {
        // The pump holds a single reader, so this one function has to serve both views. The
        // preference is read for each row, so a change applies to the rows made after it.
        ladder->AddFrameEvent(entry, layer, node, thePreferences().hiddenOptions.showOnlyCallLegs);
        if (callInfo) {
            calls->AddCall(entry, layer, node);
        }
    });
    // The reader runs once per row, this signal once for a whole batch, so work that need not be
    // repeated for each row belongs in these two slots.
    QObject::connect(&frame.Pump(), &CRefreshPump::SliceFinished, calls, &CCallListView::UpdateItemCount);
    QObject::connect(&frame.Pump(), &CRefreshPump::SliceFinished, ladder, &CLadderView::ShowNewEvents);

    // The operations keep the bare `windows` pointer, so that object must live as long as the
    // frame may use them.
    frame.SetCallWindowOps(MakeCallWindowOps(windows));
    const auto open = [&frame](FrameNumber frameNumber, std::uint16_t itemIndex) {
        frame.ShowAssociatedCall(frameNumber, itemIndex);
    };
    QObject::connect(calls, &CCallListView::AssociatedCallRequested, &frame, open);
    QObject::connect(ladder, &CLadderView::AssociatedCallRequested, &frame, open);
    QObject::connect(&ladder->Commands(), &CLadderCommands::ShowMessageTextRequested, list,
                     &CFrameView::ShowMessageText);
    QObject::connect(windows, &CCallWindows::ShowMessageTextRequested, list, &CFrameView::ShowMessageText);
    // EditNamingMapOn does nothing during a file operation. Otherwise it opens the naming map for
    // this name, and an accepted change has the frames decoded again or, while the document is
    // busy, only the frame list invalidated.
    const auto editNames = [&frame](const QString& name) { EditNamingMapOn(frame, name); };
    QObject::connect(&ladder->Commands(), &CLadderCommands::EditNamingMapRequested, &frame, editNames);
    QObject::connect(windows, &CCallWindows::EditNamingMapRequested, &frame, editNames);

    // The ladder and the call windows only ask for another time format or delta base. The frame
    // and the frame list make the change, and the ladder then follows their signals. Setting a
    // view directly at the request would let it drift apart from the others.
    QObject::connect(&frame, &CMainFrame::TimeDisplayChanged, ladder, &CLadderView::SetTimeFormat);
    QObject::connect(list, &CFrameView::BaseTimeChanged, ladder, &CLadderView::SetBaseFrameTime);
    QObject::connect(&ladder->Commands(), &CLadderCommands::TimeFormatRequested, &frame,
                     &CMainFrame::SetTimeDisplay);
    QObject::connect(&ladder->Commands(), &CLadderCommands::DeltaTimeBaseRequested, list,
                     &CFrameView::SetDeltaTimeBase);
    QObject::connect(windows, &CCallWindows::TimeFormatRequested, &frame, &CMainFrame::SetTimeDisplay);
    QObject::connect(windows, &CCallWindows::DeltaTimeBaseRequested, list, &CFrameView::SetDeltaTimeBase);
    QObject::connect(&thePreferences().ladderControl, &CPreferenceGroup::Changed, ladder,
                     &CLadderView::ApplyPreferences);
    // The same reader feeds both views from the same frames, so they start over together;
    // resetting only one would leave them showing different sets of frames.
    QObject::connect(&frame.Document(), &CTamsorUxDoc::ViewsCleared, ladder, [ladder, calls] {
        ladder->OnInitialUpdate();
        calls->OnInitialUpdate();
    });
    // Title and busy state are both read afresh, so it does not matter which of them changed.
    QObject::connect(&frame.Document(), &CTamsorUxDoc::StatusChanged, calls, [&frame, calls] {
        calls->SetDocumentTitle(frame.Document().GetTitle());
        calls->SetDocumentBusy(frame.Document().IsBusy());
    });
}

}  // namespace tamsor
