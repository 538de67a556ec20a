// A user's rule that ties a field of one call to a field of another, with the names by which rules are
// stored and shown. Plain values.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/calls/merge/reg_ex_helper.h"

namespace tamsor {

class CProtocolAttribute;

// A rule numbers a built-in protocol by its FilterProtocolId, and extension entry i as the first + i.
inline constexpr int kFirstExtensionProtocol = 13;
inline constexpr int kAnyMergeProtocol = 16;

enum class MergeMatchType { Substring = 0, RegularExpression = 1, ReverseSubstring = 2 };

inline constexpr std::array<std::string_view, 3> kMergeMatchTypeNames = {"Substring", "Regular Expression",
                                                                         "Reverse Substring"};

std::optional<int> GetProtocolIdByName(std::string_view name);
std::optional<int> GetEventFieldIdByName(int protocol, std::string_view name);
// An unknown name gives Substring.
MergeMatchType GetMatchTypeByName(std::string_view name);
std::string_view GetMatchTypeName(MergeMatchType type);

struct MergeRuleSide {
    static constexpr int kUnknown = -1;

    int protocol = 0;
    // A FilterCriterionId, or a position in the extension manager's list of all attributes.
    int event = 0;
    bool isExtension = false;
    std::string regEx;
    // The number of the group that is compared.
    std::string regExField;
    // The names in the file, which outlast the ids when an extension is missing.
    std::string protocolText;
    std::string eventText;

    // Sets the ids from the two names; one that names nothing becomes kUnknown.
    void ResolveNames();

    // The names of the ids; empty when there is no such protocol or field.
    std::string_view GetProtocolName() const;
    std::string_view GetEventName() const;
    bool IsAvailable() const { return !GetProtocolName().empty() && !GetEventName().empty(); }
    // Null unless this is an extension's field.
    const CProtocolAttribute* GetAttribute() const;

    RegExError Compile(CRegExHelper& expression) const;

    bool operator==(const MergeRuleSide&) const = default;
};

struct CCallMergeRule {
    bool inUse = true;
    MergeRuleSide source;
    MergeMatchType matchType = MergeMatchType::Substring;
    MergeRuleSide destination;
    bool lutInUse = false;

    // An unavailable rule is switched off, but is written back as it was read.
    bool unavailable = false;
    bool inUseAsRead = false;

    // One line, such as "ISDN/Called Party Number = Substring using LUT = SIP/To".
    std::string Describe() const;
    // Marks the rule unavailable when a side cannot be named.
    void Revalidate();

    bool operator==(const CCallMergeRule&) const = default;
};

}  // namespace tamsor
