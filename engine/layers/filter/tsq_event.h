// One condition of a filter or trigger. An event only compares: the layer that it is handed to finds the
// value and calls back one of the comparisons. Evaluating changes nothing, so threads may share an event.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/layers/filter/filter_criterion.h"

namespace tamsor {

class CDecodeNode;
class CLayer;
class CProtocolAttribute;

class CTsqEvent {
public:
    // Thrown by whatever gives an event of kind Regex a text that does not compile. The event stays as
    // it was.
    class InvalidRegex : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    CTsqEvent() = default;
    CTsqEvent(FilterProtocolId protocol, FilterCriterionId fieldId, std::string_view fieldName,
              EventOperator eventOperator, std::string_view compareText, EventCompareKind kind,
              bool include = true);
    // An event on an attribute of an extension protocol.
    CTsqEvent(const CProtocolAttribute& attribute, EventOperator eventOperator, std::string_view compareText,
              EventCompareKind kind, bool include = true);
    // An event on a row of the field table: a test for presence when the row takes no value.
    explicit CTsqEvent(FilterCriterionId fieldId, std::string_view compareText = "1",
                       EventCompareKind kind = EventCompareKind::Text);
    CTsqEvent(const CTsqEvent&) = default;
    CTsqEvent& operator=(const CTsqEvent&) = default;
    virtual ~CTsqEvent() = default;

    // When the text does not compile, it is replaced by the reason.
    static bool IsValidRegex(std::string& text);

    FilterProtocolId GetProtocolId() const { return protocol_; }
    FilterCriterionId GetFieldId() const { return fieldId_; }
    const std::string& GetFieldName() const { return fieldName_; }
    EventOperator GetOperator() const { return operator_; }
    const std::string& GetCompareText() const { return compareText_; }
    EventCompareKind GetCompareKind() const { return kind_; }
    bool GetMatchCase() const { return matchCase_; }
    // Whether the text may match anywhere in the value rather than all of it.
    bool GetSearch() const { return search_; }
    // A set inverts the result of an event that is not included.
    bool GetInclude() const { return include_; }

    void SetCompareText(std::string_view text);
    void SetCompareKind(EventCompareKind kind);
    void SetMatchOption(bool matchCase);
    void SetSearch(bool search) { search_ = search; }
    void SetInclude(bool include) { include_ = include; }

    bool Evaluate(const CLayer& layer) const;
    bool EvaluateItem(const CDecodeNode& item) const;

    // Numbers are compared as their decimal text.
    bool CompareUnsigned(std::uint32_t value) const;
    bool CompareSigned(std::int32_t value) const;
    virtual bool CompareText(std::string_view value) const;
    bool RegexMatch(std::string_view text) const;
    // Looks through raw bytes; always a test for containment.
    bool CompareTextN(std::span<const std::uint8_t> bytes) const;

    // The lines of a filter file. Read takes the file's version and fails the stream on a damaged event.
    virtual void Write(std::ostream& out) const;
    virtual void Read(std::istream& in, int version);

private:
    struct Pattern;

    void SetComparison(std::string_view text, EventCompareKind kind, bool matchCase);
    bool Contains(std::string_view value) const;

    FilterProtocolId protocol_ = FilterProtocolId::Ip;
    FilterCriterionId fieldId_ = FilterCriterionId::IpPackets;
    std::string fieldName_;
    EventOperator operator_ = EventOperator::NotApplicable;
    std::string compareText_;
    EventCompareKind kind_ = EventCompareKind::Text;
    std::shared_ptr<const Pattern> pattern_;  // compiled once, shared by the copies
    const CProtocolAttribute* attribute_ = nullptr;
    bool matchCase_ = false;
    bool search_ = false;
    bool include_ = true;
};

// An event with what is to happen when it fires a trigger.
class CTsqTriggerEvent final : public CTsqEvent {
public:
    CTsqTriggerEvent() = default;
    CTsqTriggerEvent(const CTsqEvent& event, TriggerAction action) : CTsqEvent(event), action_(action) {}

    TriggerAction GetAction() const { return action_; }
    void SetAction(TriggerAction action) { action_ = action; }

    void Write(std::ostream& out) const override;
    void Read(std::istream& in, int version) override;

private:
    TriggerAction action_ = TriggerAction::None;
};

// Reads a field instead of testing it: it accepts the first value that is not empty, and keeps it. For
// one thread at a time.
class CFieldValueEvent final : public CTsqEvent {
public:
    using CTsqEvent::CTsqEvent;

    bool CompareText(std::string_view value) const override;
    const std::string& GetValue() const { return value_; }

private:
    mutable std::string value_;
};

// "(name:text)" and "(name:text:action)", as the descriptions of sets show them.
std::string DescribeEvent(const CTsqEvent& event);
std::string DescribeTriggerEvent(const CTsqTriggerEvent& event);

}  // namespace tamsor
