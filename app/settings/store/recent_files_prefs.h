// The sets of capture files that were loaded last. Interface thread only.
#pragma once

#include <filesystem>

#include "app/settings/store/preference_group.h"

namespace tamsor {

struct RecentFilesEntry {
    std::string title;
    std::vector<std::filesystem::path> files;
};

class CRecentFilesPrefs : public CPreferenceGroup {
public:
    static constexpr std::size_t kMaxEntries = 4;

    CRecentFilesPrefs();
    void Load() override;
    void SetDefaults() override { entries.clear(); }

    // Replaces an entry of the same title, and emits Changed. An entry without files is ignored.
    void AddEntry(std::string title, std::vector<std::filesystem::path> files);

    // Oldest first.
    std::vector<RecentFilesEntry> entries;

private:
    bool Store() override;
};

}  // namespace tamsor
