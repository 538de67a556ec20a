// The user's names for addresses, kept in "TsqNamingMap.txt". Interface thread only.
#pragma once

#include <array>
#include <optional>
#include <unordered_map>

#include "app/settings/store/map_file.h"
#include "app/settings/store/preference_group.h"
#include "controls/common/sliced_release.h"
#include "engine/calls/merge/reg_ex_helper.h"

namespace tamsor {

enum class NameMatchType { Exact = 0, RegEx = 1 };

struct CNamingMapEntry {
    bool inUse = true;
    std::string originalText;
    std::string replacementText;
    NameMatchType matchType = NameMatchType::Exact;
    // Ladders always show the replacement; the frame list only when this is set.
    bool useInList = true;

    bool operator==(const CNamingMapEntry&) const = default;
};

class CNamingMap : public CPreferenceGroup {
public:
    static constexpr std::array<std::string_view, 2> kMatchTypeNames = {"Exact", "RegEx"};
    static constexpr std::array<std::string_view, 2> kListFlagNames = {"No", "Yes"};

    struct ResolvedName {
        std::string replacement;
        bool useInList = true;
    };

    CNamingMap();
    void Load() override;
    // Empties the map.
    void SetDefaults() override;
    void SaveQuietly() override;

    // Appends the file's entries; false when it cannot be read.
    bool ReadFile(const std::filesystem::path& path);
    // Like Save, shows a failure to the user.
    bool WriteFile(const std::filesystem::path& path) const;

    // Answers the new entry's index.
    std::size_t AddEntry(CNamingMapEntry entry);
    const std::vector<CNamingMapEntry>& GetEntries() const { return entries_; }
    std::string GetStatusText() const { return DescribeActiveCount(active_.size(), "Item"); }

    // The first active entry that matches, or null. The answer for a text stands, and the pointer stays
    // valid, until ClearCaches.
    const ResolvedName* ResolveName(std::string_view text) const;
    // The text as the ladders and as the frame list show it.
    std::string GetLadderName(std::string_view text) const;
    std::string GetListName(std::string_view text) const;
    // A capture's worth of addresses: the old answers are freed while the window goes on.
    void ClearCaches() { release_.Release(std::exchange(cache_, {})); }

    // Whether the name can stand for more than one address.
    bool IsSharedName(std::string_view name) const;

    static RegExError ValidateRule(std::string_view originalText, NameMatchType matchType);

private:
    struct ActiveEntry {
        std::size_t index;
        CRegExHelper expression;
    };
    struct TextHash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    template <class Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    bool Store() override;
    void AddRow(const CMapRow& row);
    std::string Format() const;
    std::optional<ResolvedName> Match(std::string_view text) const;

    CMapFile file_;
    std::vector<CNamingMapEntry> entries_;
    std::vector<ActiveEntry> active_;
    // For each replacement in use, whether it is shared.
    TextMap<bool> replacements_;
    // Texts that nothing matches are remembered too.
    mutable TextMap<std::optional<ResolvedName>> cache_;
    CSlicedRelease release_;
};

}  // namespace tamsor
