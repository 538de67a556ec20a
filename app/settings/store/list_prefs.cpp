/*
 * Loads and stores the settings of the lists, all under the one options key. Column widths carry a
 * shared version number: the frame list writes it, and both the frame list and the call list check
 * it after loading and return to default widths when it differs. Both should therefore be loaded
 * before the frame list is saved.
 */
#include "app/settings/store/list_prefs.h"

#include <tuple>

namespace tamsor {

namespace {

// Raised whenever a list gains or loses a column, so that widths stored for the old columns are dropped.
constexpr std::uint32_t kColumnWidthsVersion = 2;
constexpr char kColumnWidthsVersionValue[] = "Column Widths Version";

bool StoredWidthsAreCurrent() {
    // Starting from 0 makes a version that is not filled in count as outdated.
    std::uint32_t version = 0;
    ReadValues(kOptionsKey, {{kColumnWidthsVersionValue, &version}});
    return version == kColumnWidthsVersion;
}

// What a call's build and its ladder read of the group.
auto CallBuildValues(const CallListSettings& settings) {
    // The tuple holds references, so comparing two of them compares the settings member by member
    // without copies. A new setting that affects how calls are built or drawn must be added here,
    // or changing it goes unnoticed.
    return std::tie(settings.callSearchWindow, settings.mergeSearchWindow, settings.groupStartColor,
                    settings.groupEndColor, settings.groupFillColor, settings.groupShowEnd,
                    settings.groupShowFill, settings.dtmfMergeTime, settings.dtmfMergeDigits);
}

}  // namespace

bool ChangesCallBuild(const CallListSettings& before, const CallListSettings& after) {
    return CallBuildValues(before) != CallBuildValues(after);
}

CFrameListPrefs::CFrameListPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CFrameListPrefs::Table() {
    return {{"TimeDisplay", &timeDisplay},
            {"AutoScrollFrame", &autoScrollFrame},
            {"Column Widths", &columnWidths}};
}

void CFrameListPrefs::Load() {
    CValueGroup::Load();
    // The number comes from storage and may lie beyond the last format accepted here.
    if (timeDisplay > TimeFormat::DeltaToBase) {
        timeDisplay = TimeFormat::DateAndTime;
    }
    if (!StoredWidthsAreCurrent()) {
        SetDefaultColumnWidths();
    }
}

bool CFrameListPrefs::Store() {
    std::uint32_t version = kColumnWidthsVersion;
    PreferenceValues values = Table();
    // The entry points at the local version, which lives until WriteValues has returned.
    values.push_back({kColumnWidthsVersionValue, &version});
    return WriteValues(kOptionsKey, values);
}

CCallListPrefs::CCallListPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CCallListPrefs::Table() {
    return {
        {"CallSearchWindow", &callSearchWindow},
        {"MergeSearchWindow", &mergeSearchWindow},
        {"AutoScrollCallList", &autoScrollCallList},
        {"Call Column Widths", &callColumnWidths},
        {"Stats Column Widths", &statsColumnWidths},
        {"GroupStartColor", &groupStartColor},
        {"GroupEndColor", &groupEndColor},
        {"GroupFillColor", &groupFillColor},
        {"GroupShowEnd", &groupShowEnd},
        {"GroupShowFill", &groupShowFill},
        {"DTMFMergeTime", &dtmfMergeTime},
        {"DTMFMergeDigits", &dtmfMergeDigits},
    };
}

void CCallListPrefs::Load() {
    CValueGroup::Load();
    // This check must follow the group's own loading, which would otherwise put the old widths
    // back.
    if (!StoredWidthsAreCurrent()) {
        SetDefaultCallColumnWidths();
        SetDefaultStatsColumnWidths();
    }
}

CWatchViewPrefs::CWatchViewPrefs() : CValueGroup(kOptionsKey) {}

PreferenceValues CWatchViewPrefs::Table() {
    return {{"Watch Column Widths", &columnWidths}};
}

}  // namespace tamsor
