// The Options menu, the filter editors, the find dialog and the frame list's "Decode Packet As...": each
// opens its dialog on the program's settings and puts what the user chose into effect.

#include <QAbstractItemModel>

#include "app/calls/list/ladder_view.h"
#include "app/document/tamsor_ux_doc.h"
#include "app/frame/call_window_map.h"
#include "app/frame/frame_wiring.h"
#include "app/frame/main_frame.h"
#include "app/frame/tamsor_ux_view.h"
#include "app/settings/dialogs/add_port_mapping_dialog.h"
#include "app/settings/dialogs/call_merge_dialog.h"
#include "app/settings/dialogs/filter_dialogs.h"
#include "app/settings/dialogs/naming_map_dialog.h"
#include "app/settings/dialogs/port_assignments_dialog.h"
#include "app/settings/dialogs/preferences_sheet.h"
#include "app/settings/store/tsq_preference_manager.h"
#include "app/views/frame_list/frame_view.h"
#include "engine/layers/port_map.h"

namespace tamsor {
namespace {

// Re-decodes every frame with the new settings, marks kept. During a capture the rows stay as they are, so
// at least the rows in sight are read again.
void RedecodeFrames(CMainFrame& frame) {
    if (frame.Document().IsBusy()) {
        frame.FrameList().Invalidate();
        return;
    }
    frame.Document().RefreshFrames();
}

QStringList LadderNodeLabels(const CMainFrame& frame) {
    const COrlLadderCtrl& ladder = frame.MainView().Ladder().Ladder();
    QStringList labels;
    for (int node = 0; node < ladder.GetNodeCount(); ++node) {
        labels << ladder.GetNodeLabel(node);
    }
    return labels;
}

PreferencesHost MakePreferencesHost(CMainFrame& frame) {
    CTamsorUxDoc& document = frame.Document();
    return {
        .isDocumentBusy = [&document] { return document.IsBusy(); },
        .saveCurrentData = [&frame] { return frame.Saver().Save(); },
        .clearAllFrames = [&document] { document.Clear(); },
        .frameListRowCount = [&frame] { return frame.FrameList().model()->rowCount(); },
        // The decode and ladder windows follow their groups' Changed signals, which saving the pages emits;
        // telling them again would only redraw them twice. The call group is saved also by the call list's
        // own commands (Auto Scroll, Restore Column Widths), which must leave the call windows, their marks
        // and selections alone: they are built again only when the Call page is accepted.
        .decodePrefsChanged = {},
        .ladderPrefsChanged = {},
        .callPrefsChanged = [&frame] { frame.CallWindows().RebuildCallFlows(); },
    };
}

std::vector<std::string> DescribePortMap(const CPortMap& portMap) {
    std::vector<std::string> texts;
    for (const PortMapRow& row : portMap.GetRows(true, true, PortMapColumn::Port)) {
        for (const PortMapColumn column :
             {PortMapColumn::Port, PortMapColumn::Name, PortMapColumn::Transport, PortMapColumn::Type}) {
            texts.push_back(row.GetText(column));
        }
    }
    return texts;
}

void EditPortAssignments(CMainFrame& frame) {
    CPortMap portMap;
    portMap.Load();
    const std::vector<std::string> before = DescribePortMap(portMap);
    ShowPortAssignments(&frame, portMap);
    // The window applies each change at once; the frames follow once it is closed.
    if (DescribePortMap(portMap) != before) {
        RedecodeFrames(frame);
    }
}

void DecodePacketAs(CMainFrame& frame, std::uint16_t sourcePort, std::uint16_t destinationPort,
                    LayerTypeId transport) {
    if (transport != LayerTypeId::Udp && transport != LayerTypeId::Tcp) {
        return;
    }
    CPortMap portMap;
    portMap.Load();
    const auto choose = [&frame](std::uint32_t source, std::uint32_t destination, TransportCode code) {
        const auto choice = AskForPortChoice(&frame, source, destination, code);
        return choice ? std::optional(CPortMap::PortChoice{choice->port, choice->protocol}) : std::nullopt;
    };
    const TransportCode code = transport == LayerTypeId::Udp ? TransportCode::Udp : TransportCode::Tcp;
    if (portMap.AddMappingForPorts(sourcePort, destinationPort, code, choose) ==
        CPortMap::ChoiceResult::Applied) {
        RedecodeFrames(frame);
    }
}

void FindFrame(CMainFrame& frame) {
    CFrameView& list = frame.FrameList();
    // Each search starts downwards; the list keeps the filter and the direction for Find Frame.
    const std::optional<FindFrameRequest> request = FindFrames(&frame, list.GetFindFilter(), false);
    if (!request) {
        list.setFocus();
    } else if (request->markAll) {
        list.MarkAll(request->filter);
    } else {
        list.FindNext(request->filter, request->searchUp);
    }
}

FilterEditors MakeFilterEditors(CMainFrame& frame) {
    CTamsorUxDoc& document = frame.Document();
    FilterEditors editors;
    editors.captureFilters = [&frame, &document](const CaptureFilterSet& start, CaptureFilterTab tab) {
        QString path = start.path;
        const CaptureFilterSaver saver = [&document, &path](QWidget* owner, CaptureFilterEdit& edit) {
            CaptureFilterSet set{edit.name, path, edit.filter, edit.trigger};
            CFilterRecentList& recent = document.GetRecentCaptureFilters();
            if (!SaveCaptureFilterFile(owner, set, recent.GetLastFolder())) {
                return false;
            }
            recent.Add(set.path);
            edit.name = set.name;
            path = set.path;
            return true;
        };
        const auto edited = EditCaptureFilters(&frame, {start.name, start.filter, start.trigger},
                                               static_cast<int>(tab), saver);
        return edited ? std::optional(CaptureFilterSet{edited->name, path, edited->filter, edited->trigger})
                      : std::nullopt;
    };
    editors.displayFilter = [&frame, &document](const DisplayFilterSet& start) {
        QString path = start.path;
        const DisplayFilterSaver saver = [&document, &path](QWidget* owner, DisplayFilterEdit& edit) {
            DisplayFilterSet set{edit.name, path, edit.filter};
            CFilterRecentList& recent = document.GetRecentDisplayFilters();
            if (!SaveDisplayFilterFile(owner, set, recent.GetLastFolder())) {
                return false;
            }
            recent.Add(set.path);
            edit.name = set.name;
            path = set.path;
            return true;
        };
        const auto edited = EditDisplayFilter(&frame, {start.name, start.filter}, saver);
        return edited ? std::optional(DisplayFilterSet{edited->name, path, edited->filter}) : std::nullopt;
    };
    return editors;
}

}  // namespace

void EditNamingMapOn(CMainFrame& frame, const QString& name) {
    if (IsFileOperation(frame.Document().GetActivity())) {
        return;
    }
    if (EditNamingMap(&frame, thePreferences().namingMap, name,
                      [&frame] { return LadderNodeLabels(frame); })) {
        RedecodeFrames(frame);
    }
}

void WireSettingsDialogs(CMainFrame& frame) {
    using enum CommandId;
    CCommandSet& commands = frame.Commands();
    commands.Bind(Preferences, [&frame] {
        if (RunPreferencesSheet(&frame, MakePreferencesHost(frame))) {
            RedecodeFrames(frame);
        }
    });
    commands.Bind(NamingMap, [&frame] { EditNamingMapOn(frame, {}); });
    commands.Bind(CallMergeMap, [&frame] { EditCallMergeMap(&frame, thePreferences().callMergeMap); });
    commands.Bind(PortAssignments, [&frame] { EditPortAssignments(frame); });
    frame.SetFilterEditors(MakeFilterEditors(frame));

    CFrameView* list = &frame.FrameList();
    QObject::connect(list, &CFrameView::FindDialogRequested, &frame, [&frame] { FindFrame(frame); });
    QObject::connect(list, &CFrameView::DecodePacketAsRequested, &frame,
                     [&frame](std::uint16_t source, std::uint16_t destination, LayerTypeId transport) {
                         DecodePacketAs(frame, source, destination, transport);
                     });
}

}  // namespace tamsor
