#include "app/frame/frame_wiring.h"

namespace tamsor {

void WireMainFrame(CMainFrame& frame) {
    WireDocumentCommands(frame);
    WireFilterCommands(frame);
    WireViews(frame);
    WireRecentSets(frame);
    WireSettingPanes(frame);
    WireFocusedPaneCommands(frame);
    WireCallWindows(frame);
    WireSettingsDialogs(frame);
}

}  // namespace tamsor
