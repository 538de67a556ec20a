/*
 * Keeps the call windows in a map of QPointers and relays between them and the main window.
 * ShowAssociatedCall brings up a window that Find knows, or has Create make, register and connect
 * one. Settings travel down from the slots to the ladder of each open window, while the requests
 * of the ladder menus travel up as signals of this class.
 */
#include "app/calls/window/call_windows.h"

#include <QRect>

#include "app/calls/ladder/ladder_commands.h"
#include "app/calls/window/associated_call_dlg.h"

namespace tamsor {

CCallWindows::CCallWindows(QWidget* owner, CFrameView* frameList, std::function<QRect()> area,
                           VoiceSinkFactory sinks)
    : QObject(owner),
      owner_(owner),
      frameList_(frameList),
      area_(std::move(area)),
      sinks_(std::move(sinks)) {}

CCallWindows::~CCallWindows() {
    CloseAll();
}

CAssociatedCallDlg* CCallWindows::Find(FrameItemKey call) const {
    const auto found = windows_.find(call);
    return found == windows_.end() ? nullptr : found->second.data();
}

std::vector<CAssociatedCallDlg*> CCallWindows::GetWindows() const {
    std::vector<CAssociatedCallDlg*> windows;
    for (const auto& [key, window] : windows_) {
        if (window) {
            windows.push_back(window);
        }
    }
    return windows;
}

CAssociatedCallDlg& CCallWindows::ShowAssociatedCall(FrameItemKey call) {
    if (CAssociatedCallDlg* open = Find(call)) {
        open->CascadeAndShow(-1, false, {});
        return *open;
    }
    // Counted before Create adds the new window, so the first gets slot 0 and one opened beside
    // two others gets slot 2.
    const int slot = static_cast<int>(GetWindows().size());
    CAssociatedCallDlg& window = Create(call);
    window.CascadeAndShow(slot, true, GetCascadeArea());
    return window;
}

CAssociatedCallDlg& CCallWindows::Create(FrameItemKey call) {
    // Evaluated anew at each call, so a window sees the peers open at that moment; the list
    // includes the asking window itself.
    const auto peers = [this] {
        std::vector<CSingleCallDlg*> ladders;
        for (CAssociatedCallDlg* window : GetWindows()) {
            ladders.push_back(&window->SingleCall());
        }
        return ladders;
    };
    auto* window = new CAssociatedCallDlg(call, frameList_, peers, owner_, sinks_);
    // Create does not look for an open window: a second one for the same key would take the first
    // one's place in the map, so callers try Find beforehand.
    windows_[call] = window;
    connect(window, &CAssociatedCallDlg::Closed, this, [this](FrameItemKey key) {
        if (CAssociatedCallDlg* closed = Find(key)) {
            // The entry goes first, so Find no longer returns this window. The window itself sent
            // the signal and must outlive the handler, hence deleteLater.
            windows_.erase(key);
            closed->deleteLater();
        }
    });
    const CLadderCommands& commands = window->SingleCall().Commands();
    connect(&commands, &CLadderCommands::TimeFormatRequested, this, &CCallWindows::TimeFormatRequested);
    connect(&commands, &CLadderCommands::DeltaTimeBaseRequested, this, &CCallWindows::DeltaTimeBaseRequested);
    connect(&commands, &CLadderCommands::ShowMessageTextRequested, this,
            &CCallWindows::ShowMessageTextRequested);
    connect(&commands, &CLadderCommands::EditNamingMapRequested, this, &CCallWindows::EditNamingMapRequested);
    return *window;
}

QRect CCallWindows::GetCascadeArea() const {
    return area_ ? area_() : QRect();
}

void CCallWindows::RefreshAll() {
    for (CAssociatedCallDlg* window : GetWindows()) {
        window->Refresh();
    }
}

void CCallWindows::ApplyPreferences() {
    for (CAssociatedCallDlg* window : GetWindows()) {
        window->SingleCall().ApplyPreferences();
    }
}

void CCallWindows::SetTimeFormat(TimeFormat format) {
    for (CAssociatedCallDlg* window : GetWindows()) {
        window->SingleCall().SetTimeFormat(format);
    }
}

void CCallWindows::SetBaseFrameTime(double seconds) {
    for (CAssociatedCallDlg* window : GetWindows()) {
        window->SingleCall().SetBaseFrameTime(seconds);
    }
}

void CCallWindows::ResetSelections() {
    for (CAssociatedCallDlg* window : GetWindows()) {
        window->SingleCall().ResetSelections();
    }
}

void CCallWindows::CloseAll() {
    // The map is emptied before the first delete, so nothing that runs during a destructor can
    // reach a half destroyed window through it. A QPointer whose window has gone yields null, and
    // deleting null does nothing.
    for (auto& [key, window] : std::exchange(windows_, {})) {
        delete window.data();
    }
}

}  // namespace tamsor
