// The user's call-merge rules and their lookup table, kept in "TsqMergeMap.txt" and "TsqMergeLUT.txt".
// Interface thread only.
#pragma once

#include "app/settings/store/map_file.h"
#include "app/settings/store/preference_group.h"
#include "engine/calls/merge/merge_rule_set.h"

namespace tamsor {

struct CLutEntry {
    bool inUse = true;
    std::string originalText;
    std::string replacementText;

    bool operator==(const CLutEntry&) const = default;
};

struct MergeRuleCheck {
    bool valid = false;
    RegExError sourceError = RegExError::None;
    RegExError destinationError = RegExError::None;
};

// The Read operations append, and answer false when the file cannot be read. The Save and Write operations
// show a failure to the user; the Save operations emit Changed.
class CCallMergeMap : public CPreferenceGroup {
public:
    CCallMergeMap();
    void Load() override;
    // Empties the rules and the lookup table.
    void SetDefaults() override;
    void SaveQuietly() override;

    void LoadRules();
    bool SaveRules();
    void ClearRules();
    bool ReadRules(const std::filesystem::path& path);
    bool WriteRules(const std::filesystem::path& path) const;
    void AddRule(CCallMergeRule rule);
    const std::vector<CCallMergeRule>& GetRules() const { return rules_; }

    void LoadLUT();
    bool SaveLUT();
    void ClearLUT();
    bool ReadLUT(const std::filesystem::path& path);
    bool WriteLUT(const std::filesystem::path& path) const;
    void AddLutEntry(CLutEntry entry);
    const std::vector<CLutEntry>& GetLutEntries() const { return lutEntries_; }
    // The entries in use, looked up by the associated leg's value; of two with one value, the later.
    const LookupTable& GetLutReverseMap() const { return lutReverse_; }
    // Whether two or more entries in use give this value to the associated leg.
    bool IsSharedLutReplacement(std::string_view text) const;

    // Looks every rule's names up again among the extensions that are loaded now.
    void BindExtensionProtocols();

    // What is in use. Call flows are given a copy whenever a part of the map is loaded or saved.
    const CMergeRuleSet& GetRuleSet() const { return active_; }
    std::string GetStatusText() const;

    static MergeRuleCheck ValidateRule(const CCallMergeRule& rule);

private:
    bool Store() override;
    void Publish() const { CMergeRuleSet::Instance() = active_; }
    std::string FormatRules() const;
    std::string FormatLut() const;

    CMapFile ruleFile_;
    CMapFile lutFile_;
    std::vector<CCallMergeRule> rules_;
    std::vector<CLutEntry> lutEntries_;
    LookupTable lutReverse_;
    std::map<std::string, std::size_t, std::less<>> lutReplacementCounts_;
    CMergeRuleSet active_;
};

}  // namespace tamsor
