// The status bar's panes for the filters and maps: their texts, and the editors behind a double click.

#include <QAction>

#include "app/document/tamsor_ux_doc.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_status_bar.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/widgets/qt_conversions.h"
#include "engine/capture/filter/filter_descriptions.h"

namespace tamsor {
namespace {

QString Trimmed(const std::string& text) {
    return ToQString(text).trimmed();
}

// Sets all the panes from the current settings, whichever of them changed, so one slot can serve
// several signals.
void UpdatePanes(CMainStatusBar& bar, const CTamsorUxDoc& document) {
    const CFrameFilter& capture = document.GetCaptureFilters().filter;
    const CFrameTrigger& trigger = document.GetCaptureFilters().trigger;
    const CFrameFilter& display = document.GetDisplayFilter().filter;
    const QString bpf = Trimmed(capture.GetBpfText());
    bar.SetPane(SettingPane::CaptureFilter, SummarizeProtocols(capture), Trimmed(DescribeFilter(capture)));
    bar.SetPane(SettingPane::Triggers, SummarizeProtocols(trigger), Trimmed(DescribeTrigger(trigger)));
    // The text is already trimmed, so one of nothing but spaces counts as no filter and leaves the
    // pane empty, while "tcp port 80" gives "Enabled" with the text itself as the third argument.
    bar.SetPane(SettingPane::Advanced, bpf.isEmpty() ? "" : "Enabled", bpf);
    bar.SetPane(SettingPane::DisplayFilter, SummarizeProtocols(display), Trimmed(DescribeFilter(display)));
    bar.SetPane(SettingPane::NamingMap, ToQString(thePreferences().namingMap.GetStatusText()));
    bar.SetPane(SettingPane::MergeMap, ToQString(thePreferences().callMergeMap.GetStatusText()));
}

void OpenEditor(CMainFrame& frame, SettingPane pane) {
    // There is no default case, so compilers that check switches over enums can report a pane
    // added without an editor.
    switch (pane) {
    // Filter, trigger and BPF text belong to one capture filter set, so these three panes open the
    // same editor and differ only in the tab.
    case SettingPane::CaptureFilter:
        return frame.Filters().EditCaptureFilters(CaptureFilterTab::CaptureFilter);
    case SettingPane::Triggers:
        return frame.Filters().EditCaptureFilters(CaptureFilterTab::Triggers);
    case SettingPane::Advanced:
        return frame.Filters().EditCaptureFilters(CaptureFilterTab::Advanced);
    case SettingPane::DisplayFilter:
        return frame.Filters().EditDisplayFilter();
    case SettingPane::NamingMap:
        // The maps go through their menu actions, so a double click runs whatever is bound to the
        // command, and does nothing while the action has been disabled.
        return frame.Commands().Action(CommandId::NamingMap)->trigger();
    case SettingPane::MergeMap:
        return frame.Commands().Action(CommandId::CallMergeMap)->trigger();
    }
}

}  // namespace

void WireSettingPanes(CMainFrame& frame) {
    const auto update = [&frame] { UpdatePanes(frame.StatusBar(), frame.Document()); };
    QObject::connect(&frame.Document(), &CTamsorUxDoc::FiltersChanged, &frame, update);
    QObject::connect(&thePreferences().namingMap, &CPreferenceGroup::Changed, &frame, update);
    QObject::connect(&thePreferences().callMergeMap, &CPreferenceGroup::Changed, &frame, update);
    // The signals tell only of later changes; without this call the panes would not show the
    // settings already in force until one of them changed.
    update();
    QObject::connect(&frame.StatusBar(), &CMainStatusBar::PaneDoubleClicked, &frame,
                     [&frame](SettingPane pane) { OpenEditor(frame, pane); });
}

}  // namespace tamsor
