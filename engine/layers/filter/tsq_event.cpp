/*
 * Compares the values that layers find with the text of a filter or trigger condition, and stores
 * conditions as lines of a filter file. Evaluate hands the event to a layer, which calls back a
 * comparison; numbers become decimal text and join the texts in the virtual CompareText. The text,
 * the kind, the case option and the compiled expression must agree, so the setters change them
 * through SetComparison. Write and Read must keep the same order of lines, since a line carries no
 * name.
 */
#include "engine/layers/filter/tsq_event.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <charconv>
#include <istream>
#include <iterator>

#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/filter/filter_file_lines.h"
#include "engine/layers/layer.h"
#include "engine/layers/protocol_extension_manager.h"
#include "libs/decode/text_scan.h"

namespace tamsor {
namespace {

constexpr int kFirstVersionWithOptions = 2;
constexpr int kFirstVersionWithInclude = 3;

// A pointer into captured text that shows the matcher only a bidirectional iterator. For such an
// iterator the matcher gives up after a fixed number of steps (BOOST_REGEX_MAX_STATE_COUNT, set where
// Boost is found) instead of a number that grows with the square of the expression's size, so an
// expression that backtracks without end costs milliseconds, not seconds, on every frame.
struct StepBoundedText {
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;

    reference operator*() const { return *at; }
    StepBoundedText& operator++() {
        ++at;
        return *this;
    }
    StepBoundedText operator++(int) { return {at++}; }
    StepBoundedText& operator--() {
        --at;
        return *this;
    }
    StepBoundedText operator--(int) { return {at--}; }
    bool operator==(const StepBoundedText&) const = default;
};

constexpr char FoldCase(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// Tries the places where the first letter occurs, in lower case and then in upper case. With "Via"
// in "x VIA", the pass for 'v' finds nothing and the pass for 'V' stops at offset 2, where the
// three characters compare equal.
bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) {
        return true;
    }
    // Looking for each form of the first letter lets the library skip over the bytes between.
    const auto occursWith = [&](char first) {
        // The search goes on one byte later, not a needle's length later, as a match may overlap a
        // failed start: "aab" in "aaab" fails at 0 and succeeds at 1.
        for (auto at = haystack.find(first); at != std::string_view::npos;
             at = haystack.find(first, at + 1)) {
            if (decode::EqualsIgnoringCase(haystack.substr(at, needle.size()), needle)) {
                return true;
            }
        }
        return false;
    };
    const char lower = FoldCase(needle.front());
    const bool isLetter = lower >= 'a' && lower <= 'z';
    return occursWith(lower) || (isLetter && occursWith(static_cast<char>(lower - 'a' + 'A')));
}

// The longest text is "-2147483648" with 11 characters, so the buffer holds both 32-bit types. The
// call goes through the virtual CompareText, so an event that overrides it sees numbers too.
template <class Number>
bool CompareDecimal(const CTsqEvent& event, Number value) {
    char digits[16];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return event.CompareText({digits, static_cast<std::size_t>(end - digits)});
}

template <class Enum>
void WriteEnumLine(std::ostream& out, Enum value) {
    WriteNumberLine(out, static_cast<std::int32_t>(value));
}

template <class Enum>
Enum ReadEnumLine(std::istream& in) {
    return static_cast<Enum>(static_cast<std::int32_t>(ReadNumberLine(in)));
}

}  // namespace

struct CTsqEvent::Pattern {
    Pattern(std::string_view text, bool matchCase) {
        try {
            expression.assign(text.data(), text.data() + text.size(),
                              matchCase ? boost::regex::normal : boost::regex::normal | boost::regex::icase);
        } catch (const std::runtime_error& error) {
            throw InvalidRegex(error.what());
        }
    }

    boost::regex expression;
};

CTsqEvent::CTsqEvent(FilterProtocolId protocol, FilterCriterionId fieldId, std::string_view fieldName,
                     EventOperator eventOperator, std::string_view compareText, EventCompareKind kind,
                     bool include)
    : protocol_(protocol),
      fieldId_(fieldId),
      fieldName_(fieldName),
      operator_(eventOperator),
      include_(include) {
    SetComparison(compareText, kind, false);
}

// Keeps a pointer to the attribute, which must therefore outlive this event and its copies.
CTsqEvent::CTsqEvent(const CProtocolAttribute& attribute, EventOperator eventOperator,
                     std::string_view compareText, EventCompareKind kind, bool include)
    : CTsqEvent(FilterProtocolId::Extension, FilterCriterionId::ExtensionEventFieldId, attribute.GetName(),
                eventOperator, compareText, kind, include) {
    attribute_ = &attribute;
}

// The text and the kind count only for a row whose default operator is EqualTo. Other rows, and an
// id without a row, get AnyValue, which accepts whatever value the layer offers to CompareText.
CTsqEvent::CTsqEvent(FilterCriterionId fieldId, std::string_view compareText, EventCompareKind kind)
    : fieldId_(fieldId) {
    if (const EventField* field = FindEventField(fieldId)) {
        protocol_ = field->protocol;
        fieldName_ = field->name;
        operator_ = field->defaultOperator;
    }
    SetComparison(compareText, operator_ == EventOperator::EqualTo ? kind : EventCompareKind::AnyValue,
                  false);
}

bool CTsqEvent::IsValidRegex(std::string& text) {
    try {
        const Pattern pattern(text, true);
        return true;
    } catch (const InvalidRegex& error) {
        text = error.what();
        return false;
    }
}

void CTsqEvent::SetCompareText(std::string_view text) {
    SetComparison(text, kind_, matchCase_);
}

void CTsqEvent::SetCompareKind(EventCompareKind kind) {
    SetComparison(compareText_, kind, matchCase_);
}

void CTsqEvent::SetMatchOption(bool matchCase) {
    SetComparison(compareText_, kind_, matchCase);
}

// The compile comes first because it can throw: a bad expression then leaves all four members as
// they were. A new Pattern is made instead of changing the old one, which copies of this event may
// share.
void CTsqEvent::SetComparison(std::string_view text, EventCompareKind kind, bool matchCase) {
    pattern_ = kind == EventCompareKind::Regex ? std::make_shared<Pattern>(text, matchCase) : nullptr;
    // The text may be a view of compareText_ itself, so it is copied before that string is
    // replaced.
    compareText_ = std::string(text);
    kind_ = kind;
    matchCase_ = matchCase;
}

bool CTsqEvent::Evaluate(const CLayer& layer) const {
    return layer.Match(*this);
}

bool CTsqEvent::EvaluateItem(const CDecodeNode& item) const {
    if (!attribute_) {
        return false;
    }
    std::string value;
    return attribute_->Accept(item, value) && CompareText(value);
}

bool CTsqEvent::CompareUnsigned(std::uint32_t value) const {
    return CompareDecimal(*this, value);
}

bool CTsqEvent::CompareSigned(std::int32_t value) const {
    return CompareDecimal(*this, value);
}

// AnyValue accepts even an empty text, so the call alone shows that the field is present. A plain
// text must be equal in full unless search is on: "10" matches "110" only with search.
bool CTsqEvent::CompareText(std::string_view value) const {
    if (kind_ == EventCompareKind::AnyValue) {
        return true;
    }
    if (kind_ == EventCompareKind::Regex) {
        return RegexMatch(value);
    }
    if (search_) {
        return Contains(value);
    }
    return matchCase_ ? value == compareText_ : decode::EqualsIgnoringCase(value, compareText_);
}

// The whole text must match, unless search is on or the field is the text search: "ab+" accepts
// "abb" in both modes but "xabb" only when searching. match_any is enough, as only the yes or no
// is used and not the groups.
bool CTsqEvent::RegexMatch(std::string_view text) const {
    if (!pattern_) {
        return false;
    }
    // Reused, or every frame would pay for an allocation.
    thread_local boost::match_results<StepBoundedText> groups;
    const StepBoundedText begin{text.data()};
    const StepBoundedText end{text.data() + text.size()};
    try {
        if (search_ || fieldId_ == FilterCriterionId::TextSearch) {
            return boost::regex_search(begin, end, groups, pattern_->expression, boost::match_any);
        }
        return boost::regex_match(begin, end, groups, pattern_->expression, boost::match_any);
    } catch (const std::runtime_error&) {
        // The library gives up on a match that grows too complex.
        return false;
    }
}

bool CTsqEvent::CompareTextN(std::span<const std::uint8_t> bytes) const {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return kind_ == EventCompareKind::Regex ? RegexMatch(text) : Contains(text);
}

bool CTsqEvent::Contains(std::string_view value) const {
    return matchCase_ ? value.find(compareText_) != std::string_view::npos
                      : ContainsNoCase(value, compareText_);
}

// The order is the file format. The three option lines are written in every case, so the output
// has to be read as version 3 or later.
void CTsqEvent::Write(std::ostream& out) const {
    WriteEnumLine(out, fieldId_);
    WriteTextLine(out, fieldName_);
    WriteEnumLine(out, operator_);
    WriteTextLine(out, compareText_);
    WriteEnumLine(out, kind_);
    WriteEnumLine(out, protocol_);
    WriteNumberLine(out, matchCase_);
    WriteNumberLine(out, search_);
    WriteNumberLine(out, include_);
}

// Fills a fresh event and assigns it at the end, so an expression that does not compile throws
// with this event unchanged.
void CTsqEvent::Read(std::istream& in, int version) {
    CTsqEvent event;
    event.fieldId_ = ReadEnumLine<FilterCriterionId>(in);
    event.fieldName_ = ReadTextLine(in);
    event.operator_ = ReadEnumLine<EventOperator>(in);
    const std::string text = ReadTextLine(in);
    const auto kind = ReadEnumLine<EventCompareKind>(in);
    event.protocol_ = ReadEnumLine<FilterProtocolId>(in);
    // The version is tested first, so that no line is consumed where the file has none. In version
    // 2, case and search are read and include becomes true without a read.
    const bool matchCase = version >= kFirstVersionWithOptions && ReadNumberLine(in) != 0;
    event.search_ = version >= kFirstVersionWithOptions && ReadNumberLine(in) != 0;
    event.include_ = version < kFirstVersionWithInclude || ReadNumberLine(in) != 0;
    event.SetComparison(text, kind, matchCase);
    if (event.fieldId_ == FilterCriterionId::ExtensionEventFieldId) {
        // The file holds only the attribute's name, so the pointer is looked up again. While it is
        // null, EvaluateItem answers false.
        event.attribute_ = CProtocolExtensionManager::Instance().FindAttribute(event.fieldName_);
    }
    // Assigns the base part only; a derived event's own members stay as they were.
    CTsqEvent::operator=(event);
}

void CTsqTriggerEvent::Write(std::ostream& out) const {
    CTsqEvent::Write(out);
    WriteEnumLine(out, action_);
}

void CTsqTriggerEvent::Read(std::istream& in, int version) {
    CTsqEvent::Read(in, version);
    action_ = ReadEnumLine<TriggerAction>(in);
}

// Numbers arrive here too, as decimal text. An empty value is refused and leaves value_ as it was.
bool CFieldValueEvent::CompareText(std::string_view value) const {
    if (value.empty()) {
        return false;
    }
    value_ = value;
    return true;
}

std::string DescribeEvent(const CTsqEvent& event) {
    const bool hasValue = event.GetOperator() != EventOperator::NotApplicable;
    return "(" + event.GetFieldName() + (hasValue ? ":" + event.GetCompareText() : "") + ")";
}

// Without an operator a blank takes the place of the text, so the action stays third, as in
// "(name: :action)".
std::string DescribeTriggerEvent(const CTsqTriggerEvent& event) {
    const bool hasValue = event.GetOperator() != EventOperator::NotApplicable;
    return "(" + event.GetFieldName() + ":" + (hasValue ? event.GetCompareText() : " ") + ":" +
           std::string(GetTriggerActionName(event.GetAction())) + ")";
}

}  // namespace tamsor
