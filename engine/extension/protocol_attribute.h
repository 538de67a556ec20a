// What a protocol publishes for filters, triggers and the watch list: kinds of message (events) and
// values (fields). Attributes never change and live as long as their protocol; any thread may use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsor {

class CEventAttribute;
class CExtensionProtocol;
class CFieldAttribute;
class CProtocolAttribute;

// The identity of an attribute within its protocol.
using AttributeId = std::uint32_t;

// Something that attributes can be asked of; every decode node is one.
class CAttributeVisitor {
public:
    virtual ~CAttributeVisitor() = default;

    virtual bool VisitEvent(const CEventAttribute& event) const = 0;
    virtual bool VisitField(const CFieldAttribute& field, std::string& value) const = 0;

    bool Visit(const CProtocolAttribute& attribute, std::string& value) const;
};

class CProtocolAttribute {
public:
    virtual ~CProtocolAttribute() = default;

    virtual std::string_view GetName() const = 0;
    virtual CExtensionProtocol* GetProtocol() const = 0;
    // The visitor's answer for this attribute. An event leaves the value alone.
    virtual bool Accept(const CAttributeVisitor& visitor, std::string& value) const = 0;
};

class CFieldAttribute : public CProtocolAttribute {
public:
    bool Accept(const CAttributeVisitor& visitor, std::string& value) const override;
    virtual std::string_view GetDescription() const { return {}; }
};

class CEventAttribute : public CProtocolAttribute {
public:
    bool Accept(const CAttributeVisitor& visitor, std::string& value) const override;
};

enum class AttributeKind { Event, Field };

// Tells events from fields.
class CAttributeKindVisitor final : public CAttributeVisitor {
public:
    // A field's description is copied to `description` when one is given.
    static AttributeKind GetKind(const CProtocolAttribute& attribute, std::string* description = nullptr);

    bool VisitEvent(const CEventAttribute& event) const override;
    bool VisitField(const CFieldAttribute& field, std::string& value) const override;

private:
    CAttributeKindVisitor(AttributeKind& kind, std::string* description)
        : kind_(kind), description_(description) {}

    AttributeKind& kind_;
    std::string* description_;
};

}  // namespace tamsor
