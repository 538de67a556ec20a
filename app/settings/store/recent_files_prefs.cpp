#include "app/settings/store/recent_files_prefs.h"

#include "engine/base/registry_key.h"

namespace tamsor {

namespace {

constexpr char kRecentKeyName[] = "MRU";
constexpr char kCountValue[] = "Count";
constexpr char kTitleValue[] = "Title";

std::string FileValue(std::size_t index) {
    return "File" + std::to_string(index);
}

}  // namespace

CRecentFilesPrefs::CRecentFilesPrefs() : CPreferenceGroup(std::string(kProductKey) + '\\' + kRecentKeyName) {}

void CRecentFilesPrefs::AddEntry(std::string title, std::vector<std::filesystem::path> files) {
    if (files.empty()) {
        return;
    }
    std::erase_if(entries, [&](const RecentFilesEntry& entry) { return entry.title == title; });
    while (entries.size() >= kMaxEntries) {
        entries.erase(entries.begin());
    }
    entries.push_back({std::move(title), std::move(files)});
    emit Changed();
}

void CRecentFilesPrefs::Load() {
    entries.clear();
    CRegistryKey list;
    list.Open(GetKeyPath(), RegistryAccess::ReadOnly);
    const std::uint32_t entryCount = std::min(list.QueryDword(kCountValue).value_or(0), kMaxStoredCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        CRegistryKey entry;
        entry.Open(list, std::to_string(i), RegistryAccess::ReadOnly);
        const std::uint32_t fileCount = std::min(entry.QueryDword(kCountValue).value_or(0), kMaxStoredCount);
        std::vector<std::filesystem::path> files;
        for (std::uint32_t file = 0; file < fileCount; ++file) {
            if (const auto path = entry.QueryString(FileValue(file))) {
                files.emplace_back(*path);
            }
        }
        if (const auto title = entry.QueryString(kTitleValue)) {
            AddEntry(*title, std::move(files));
        }
    }
}

bool CRecentFilesPrefs::Store() {
    CRegistryKey key;
    if (!key.Create(kProductKey)) {
        return false;
    }
    key.DeleteKey(kRecentKeyName);
    key.Create(key, kRecentKeyName);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [title, files] = entries[i];
        CRegistryKey entry;
        entry.Create(key, std::to_string(i));
        entry.SetString(kTitleValue, title);
        for (std::size_t file = 0; file < files.size(); ++file) {
            entry.SetString(FileValue(file), files[file].native());
        }
        entry.SetDword(kCountValue, static_cast<std::uint32_t>(files.size()));
    }
    key.SetDword(kCountValue, static_cast<std::uint32_t>(entries.size()));
    return key.Close();
}

}  // namespace tamsor
