/*
 * Replaces address texts by names the user has chosen. Entries keep their file order, and a second
 * list holds the index and prepared expression of those in use. A lookup takes the first active
 * entry that matches and remembers the answer, also when there is none. Changing the entries does
 * not touch remembered answers, so ClearCaches must follow a change for lookups to see it.
 */
#include "app/settings/store/naming_map.h"

namespace tamsor {

namespace {

// Rows are read by position, so this header, the Column values and the field order in Format must
// agree.
constexpr char kHeader[] = "InUse,OriginalText,ReplacementText,MatchType,UseInList\r\n";
enum Column { kInUse, kOriginalText, kReplacementText, kMatchType, kUseInList };

constexpr char kWholeMatch[] = "$0";

std::string_view NameOf(NameMatchType type) {
    return CNamingMap::kMatchTypeNames[type == NameMatchType::RegEx];
}

}  // namespace

CNamingMap::CNamingMap() : CPreferenceGroup(kOptionsKey), file_("TsqNamingMap.txt") {}

void CNamingMap::Load() {
    // Rows are appended, so without emptying the map first a second load would double its entries.
    SetDefaults();
    file_.Load([this](const CMapRow& row) { AddRow(row); });
}

void CNamingMap::SetDefaults() {
    // The active list holds indexes into the entries, so they must be emptied together.
    entries_.clear();
    active_.clear();
    replacements_.clear();
}

bool CNamingMap::Store() {
    return file_.Save(Format());
}

void CNamingMap::SaveQuietly() {
    file_.SaveQuietly(Format());
}

bool CNamingMap::ReadFile(const std::filesystem::path& path) {
    return ReadMapFile(path, [this](const CMapRow& row) { AddRow(row); });
}

bool CNamingMap::WriteFile(const std::filesystem::path& path) const {
    return WriteMapFile(path, Format());
}

void CNamingMap::AddRow(const CMapRow& row) {
    const bool isRegEx = row.Text(kMatchType) == NameOf(NameMatchType::RegEx);
    // Any text but "No" turns the list flag on, even an empty one, just as any match type but
    // "RegEx" means Exact.
    AddEntry({.inUse = row.Flag(kInUse),
              .originalText = row.Text(kOriginalText),
              .replacementText = row.Text(kReplacementText),
              .matchType = isRegEx ? NameMatchType::RegEx : NameMatchType::Exact,
              .useInList = row.Text(kUseInList) != kListFlagNames[false]});
}

std::string CNamingMap::Format() const {
    std::string text = kHeader;
    for (const CNamingMapEntry& entry : entries_) {
        text += FormatMapLine({FlagText(entry.inUse), entry.originalText, entry.replacementText,
                               NameOf(entry.matchType), kListFlagNames[entry.useInList]});
    }
    return text;
}

std::size_t CNamingMap::AddEntry(CNamingMapEntry entry) {
    const bool isRegEx = entry.matchType == NameMatchType::RegEx;
    if (!isRegEx) {
        entry.matchType = NameMatchType::Exact;
    }
    if (entry.inUse) {
        // The entry is appended further down, so the present size is the index it will get.
        active_.push_back({entries_.size(), {}});
        if (isRegEx) {
            active_.back().expression.SetExpression(entry.originalText, kWholeMatch);
        }
        // An expression can match many addresses, so its name is shared at once. Two exact entries
        // named Gate store false, then true. The lookup must precede the assignment, which inserts
        // the name.
        const bool shared = isRegEx || replacements_.contains(entry.replacementText);
        replacements_[entry.replacementText] = shared;
    }
    entries_.push_back(std::move(entry));
    return entries_.size() - 1;
}

const CNamingMap::ResolvedName* CNamingMap::ResolveName(std::string_view text) const {
    // Without entries nothing matches, and a capture's addresses need not be remembered.
    if (active_.empty()) {
        return nullptr;
    }
    auto cached = cache_.find(text);
    if (cached == cache_.end()) {
        // Later insertions do not move the map's elements, so pointers handed out earlier stay
        // valid.
        cached = cache_.emplace(text, Match(text)).first;
    }
    return cached->second ? &*cached->second : nullptr;
}

std::optional<CNamingMap::ResolvedName> CNamingMap::Match(std::string_view text) const {
    for (const ActiveEntry& active : active_) {
        const CNamingMapEntry& entry = entries_[active.index];
        // An expression counts as matching when Merge yields a text that is not empty; an exact
        // entry must equal the whole text, including case.
        const bool matches = entry.matchType == NameMatchType::RegEx ? !active.expression.Merge(text).empty()
                                                                     : entry.originalText == text;
        if (matches) {
            return ResolvedName{entry.replacementText, entry.useInList};
        }
    }
    return std::nullopt;
}

std::string CNamingMap::GetLadderName(std::string_view text) const {
    const ResolvedName* name = ResolveName(text);
    return name ? name->replacement : std::string(text);
}

std::string CNamingMap::GetListName(std::string_view text) const {
    const ResolvedName* name = ResolveName(text);
    // A match with the list flag off leaves the original text here, although GetLadderName shows
    // the replacement.
    return name && name->useInList ? name->replacement : std::string(text);
}

bool CNamingMap::IsSharedName(std::string_view name) const {
    const auto found = replacements_.find(name);
    return found != replacements_.end() && found->second;
}

RegExError CNamingMap::ValidateRule(std::string_view originalText, NameMatchType matchType) {
    // The expression is tried on a temporary helper with the same template that AddEntry uses.
    // Exact texts need no check.
    return matchType == NameMatchType::RegEx ? CRegExHelper().SetExpression(originalText, kWholeMatch)
                                             : RegExError::None;
}

}  // namespace tamsor
