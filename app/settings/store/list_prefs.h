// The preference groups of the frame, call, statistics and watch lists. Interface thread only.
// A stored list of widths may be shorter or longer than its view has columns.
#pragma once

#include "app/settings/store/preference_group.h"
#include "engine/base/frame_time.h"
#include "engine/calls/media_settings.h"
#include "engine/layers/decoding/dynamic_port_table.h"

namespace tamsor {

struct FrameListSettings {
    TimeFormat timeDisplay = TimeFormat::DateAndTime;
    bool autoScrollFrame = true;
    ColumnWidths columnWidths = {80, 145, 180, 100, 85, 85, 70, 70, 150};
};

class CFrameListPrefs : public CValueGroup<FrameListSettings> {
public:
    CFrameListPrefs();
    void Load() override;

    void SetDefaultColumnWidths() { columnWidths = FrameListSettings().columnWidths; }

private:
    bool Store() override;
    PreferenceValues Table() override;
};

struct CallListSettings {
    std::uint32_t callSearchWindow = kDefaultCallSearchWindow;    // Seconds.
    std::uint32_t mergeSearchWindow = kDefaultMergeSearchWindow;  // Seconds.
    bool autoScrollCallList = true;
    ColumnWidths callColumnWidths = {50, 180, 100, 100, 145};
    ColumnWidths statsColumnWidths = {200, 200};

    // How a call's ladder draws an RTP stream.
    StoredColor groupStartColor = 0x00FF00;
    StoredColor groupEndColor = 0x0000BF;
    StoredColor groupFillColor = 0x4B4B4B;
    bool groupShowEnd = true;
    bool groupShowFill = true;

    std::uint32_t dtmfMergeTime = 5000;  // Milliseconds.
    std::uint32_t dtmfMergeDigits = 10;
};

// True when a call built and drawn with `after` may differ from one built with `before`: the search
// windows, the drawing of streams and the merging of digits count, the call list's own settings do not.
bool ChangesCallBuild(const CallListSettings& before, const CallListSettings& after);

class CCallListPrefs : public CValueGroup<CallListSettings> {
public:
    CCallListPrefs();
    void Load() override;

    void SetDefaultCallColumnWidths() { callColumnWidths = CallListSettings().callColumnWidths; }
    void SetDefaultStatsColumnWidths() { statsColumnWidths = CallListSettings().statsColumnWidths; }

private:
    void Publish() override {
        MediaSettings::Instance().mergeSearchWindow = mergeSearchWindow;
        // Announced ports are kept as long as a call build may reach back for them.
        CDynamicPortTable::SetCallWindow(callSearchWindow);
    }
    PreferenceValues Table() override;
};

struct WatchViewSettings {
    ColumnWidths columnWidths = {200, 200};
};

class CWatchViewPrefs : public CValueGroup<WatchViewSettings> {
public:
    CWatchViewPrefs();

    void SetDefaultColumnWidths() { SetDefaults(); }

private:
    PreferenceValues Table() override;
};

}  // namespace tamsor
