// All of the user's settings. main builds the manager after the protocol extensions have been loaded and
// destroys it, which saves every group, before they are unloaded. Interface thread only.
#pragma once

#include "app/settings/store/call_merge_map.h"
#include "app/settings/store/display_prefs.h"
#include "app/settings/store/engine_prefs.h"
#include "app/settings/store/list_prefs.h"
#include "app/settings/store/media_prefs.h"
#include "app/settings/store/naming_map.h"
#include "app/settings/store/recent_files_prefs.h"

namespace tamsor {

class CTsqPreferenceManager {
public:
    // Loads every group and becomes thePreferences().
    CTsqPreferenceManager();
    ~CTsqPreferenceManager();

    void SetDefaultsAll();
    void LoadAll();
    void SaveAll();

    CLadderControlPrefs ladderControl;
    CDecodeTreeViewPrefs decodeTreeView;
    CEmailPrefs email;
    CCallListPrefs callList;
    CFrameListPrefs frameList;
    CDisplayAsTextPrefs displayAsText;
    CMemoryLimitPrefs memoryLimit;
    CNamingMap namingMap;
    CHiddenOptionsPrefs hiddenOptions;
    CCallMergeMap callMergeMap;
    CWatchViewPrefs watchView;
    CJitterBufferPrefs jitterBuffer;
    CMediaColorPrefs mediaColor;
    CEModelPrefs eModel;
    CExtProtocolPrefs extProtocol;
    CRecentFilesPrefs recentFiles;

private:
    friend CTsqPreferenceManager& thePreferences();

    struct StandIn {};
    explicit CTsqPreferenceManager(StandIn);

    std::vector<CPreferenceGroup*> Groups();

    CTsqPreferenceManager* replaced_ = nullptr;
};

// The living manager. A program that builds none gets one that is loaded on first use and not saved at exit.
CTsqPreferenceManager& thePreferences();

}  // namespace tamsor
