#include "app/settings/store/call_merge_map.h"

#include <utility>

namespace tamsor {

namespace {

constexpr char kRuleHeader[] =
    "InUse,SrcProtocol,SrcEvent,MatchType,DstProtocol,DstEvent,SrcRegEx,SrcRegExField,DstRegEx,DstRegExField,"
    "LUTInUse,SrcIsExtension,DstIsExtension\r\n";
constexpr char kLutHeader[] = "InUse,OriginalText,ReplacementText\r\n";

enum RuleColumn { kRuleInUse = 0, kMatchType = 3, kLutInUse = 10 };
enum LutColumn { kEntryInUse, kOriginalText, kReplacementText };

struct SideColumns {
    std::size_t protocol, event, regEx, regExField, isExtension;
};
constexpr SideColumns kSourceColumns = {1, 2, 6, 7, 11};
constexpr SideColumns kDestinationColumns = {4, 5, 8, 9, 12};

MergeRuleSide ParseSide(const CMapRow& row, const SideColumns& columns) {
    MergeRuleSide side{.isExtension = row.Flag(columns.isExtension),
                       .regEx = row.Text(columns.regEx),
                       .regExField = row.Text(columns.regExField),
                       .protocolText = row.Text(columns.protocol),
                       .eventText = row.Text(columns.event)};
    side.ResolveNames();
    return side;
}

CCallMergeRule ParseRule(const CMapRow& row) {
    return {.inUse = row.Flag(kRuleInUse),
            .source = ParseSide(row, kSourceColumns),
            .matchType = GetMatchTypeByName(row.Text(kMatchType)),
            .destination = ParseSide(row, kDestinationColumns),
            .lutInUse = row.Flag(kLutInUse),
            .inUseAsRead = row.Flag(kRuleInUse)};
}

CLutEntry ParseLutEntry(const CMapRow& row) {
    return {row.Flag(kEntryInUse), row.Text(kOriginalText), row.Text(kReplacementText)};
}

bool IsInUseInFile(const CCallMergeRule& rule) {
    return rule.unavailable ? rule.inUseAsRead : rule.inUse;
}

}  // namespace

CCallMergeMap::CCallMergeMap()
    : CPreferenceGroup(kOptionsKey), ruleFile_("TsqMergeMap.txt"), lutFile_("TsqMergeLUT.txt") {}

void CCallMergeMap::Load() {
    LoadRules();
    LoadLUT();
}

void CCallMergeMap::SetDefaults() {
    ClearRules();
    ClearLUT();
}

bool CCallMergeMap::Store() {
    Publish();
    // One file that cannot be written is no reason to leave the other one stale.
    const bool rulesSaved = ruleFile_.Save(FormatRules());
    const bool lutSaved = lutFile_.Save(FormatLut());
    return rulesSaved && lutSaved;
}

void CCallMergeMap::SaveQuietly() {
    ruleFile_.SaveQuietly(FormatRules());
    lutFile_.SaveQuietly(FormatLut());
}

void CCallMergeMap::LoadRules() {
    ClearRules();
    ruleFile_.Load([this](const CMapRow& row) { AddRule(ParseRule(row)); });
    Publish();
}

bool CCallMergeMap::SaveRules() {
    Publish();
    const bool saved = ruleFile_.Save(FormatRules());
    emit Changed();
    return saved;
}

void CCallMergeMap::ClearRules() {
    rules_.clear();
    active_.ClearRules();
}

bool CCallMergeMap::ReadRules(const std::filesystem::path& path) {
    return ReadMapFile(path, [this](const CMapRow& row) { AddRule(ParseRule(row)); });
}

bool CCallMergeMap::WriteRules(const std::filesystem::path& path) const {
    return WriteMapFile(path, FormatRules());
}

void CCallMergeMap::AddRule(CCallMergeRule rule) {
    // From here on the texts are what is written, so they follow ids that an editor has set.
    for (MergeRuleSide* side : {&rule.source, &rule.destination}) {
        if (side->IsAvailable()) {
            side->protocolText = side->GetProtocolName();
            side->eventText = side->GetEventName();
        }
    }
    rule.unavailable = rule.unavailable && !(rule.source.IsAvailable() && rule.destination.IsAvailable());
    rule.Revalidate();
    active_.AddRule(rule);
    rules_.push_back(std::move(rule));
}

std::string CCallMergeMap::FormatRules() const {
    std::string text = kRuleHeader;
    for (const CCallMergeRule& rule : rules_) {
        const MergeRuleSide& source = rule.source;
        const MergeRuleSide& destination = rule.destination;
        text += FormatMapLine({FlagText(IsInUseInFile(rule)), source.protocolText, source.eventText,
                               GetMatchTypeName(rule.matchType), destination.protocolText,
                               destination.eventText, source.regEx, source.regExField, destination.regEx,
                               destination.regExField, FlagText(rule.lutInUse), FlagText(source.isExtension),
                               FlagText(destination.isExtension)});
    }
    return text;
}

void CCallMergeMap::LoadLUT() {
    ClearLUT();
    lutFile_.Load([this](const CMapRow& row) { AddLutEntry(ParseLutEntry(row)); });
    Publish();
}

bool CCallMergeMap::SaveLUT() {
    Publish();
    const bool saved = lutFile_.Save(FormatLut());
    emit Changed();
    return saved;
}

void CCallMergeMap::ClearLUT() {
    lutEntries_.clear();
    active_.lookupTable.clear();
    lutReverse_.clear();
    lutReplacementCounts_.clear();
}

bool CCallMergeMap::ReadLUT(const std::filesystem::path& path) {
    return ReadMapFile(path, [this](const CMapRow& row) { AddLutEntry(ParseLutEntry(row)); });
}

bool CCallMergeMap::WriteLUT(const std::filesystem::path& path) const {
    return WriteMapFile(path, FormatLut());
}

void CCallMergeMap::AddLutEntry(CLutEntry entry) {
    if (entry.inUse) {
        active_.lookupTable[entry.originalText] = entry.replacementText;
        lutReverse_[entry.replacementText] = entry.originalText;
        ++lutReplacementCounts_[entry.replacementText];
    }
    lutEntries_.push_back(std::move(entry));
}

bool CCallMergeMap::IsSharedLutReplacement(std::string_view text) const {
    const auto found = lutReplacementCounts_.find(text);
    return found != lutReplacementCounts_.end() && found->second >= 2;
}

std::string CCallMergeMap::FormatLut() const {
    std::string text = kLutHeader;
    for (const CLutEntry& entry : lutEntries_) {
        text += FormatMapLine({FlagText(entry.inUse), entry.originalText, entry.replacementText});
    }
    return text;
}

void CCallMergeMap::BindExtensionProtocols() {
    active_.ClearRules();
    for (CCallMergeRule& rule : std::exchange(rules_, {})) {
        rule.inUse = IsInUseInFile(rule);
        rule.source.ResolveNames();
        rule.destination.ResolveNames();
        AddRule(std::move(rule));
    }
    Publish();
}

std::string CCallMergeMap::GetStatusText() const {
    return DescribeActiveCount(active_.GetRuleCount(), "Rule") + ", " +
           DescribeActiveCount(active_.lookupTable.size(), "LUT Item");
}

MergeRuleCheck CCallMergeMap::ValidateRule(const CCallMergeRule& rule) {
    const auto isInRange = [](const MergeRuleSide& side) { return side.isExtension || side.IsAvailable(); };
    MergeRuleCheck check;
    if (!isInRange(rule.source) || !isInRange(rule.destination) || GetMatchTypeName(rule.matchType).empty()) {
        return check;
    }
    if (rule.matchType == MergeMatchType::RegularExpression) {
        CRegExHelper expression;
        check.sourceError = rule.source.Compile(expression);
        check.destinationError = rule.destination.Compile(expression);
    }
    check.valid = check.sourceError == RegExError::None && check.destinationError == RegExError::None;
    return check;
}

}  // namespace tamsor
