// The events and fields that SCCP offers to filters, triggers and the watch list. They never change after
// construction, so any thread may use them.
#pragma once

#include <vector>

#include "engine/extension/protocol_attribute.h"
#include "extensions/sccp/sccp_types.h"

namespace tamsor::sccp {

template <class Base, class Id>
class SccpAttribute final : public Base {
public:
    SccpAttribute(CExtensionProtocol& protocol, Id id, std::string_view name)
        : protocol_(&protocol), id_(id), name_(name) {}

    std::string_view GetName() const override { return name_; }
    CExtensionProtocol* GetProtocol() const override { return protocol_; }
    Id GetId() const { return id_; }

private:
    CExtensionProtocol* protocol_;
    Id id_;
    std::string_view name_;
};

using CSccpEventAttribute = SccpAttribute<CEventAttribute, EventId>;
using CSccpFieldAttribute = SccpAttribute<CFieldAttribute, Field>;

class CSccpAttributeList {
public:
    explicit CSccpAttributeList(CExtensionProtocol& protocol);

    // The events, then the fields, each in the order of their identities.
    std::vector<const CProtocolAttribute*> All() const;
    const CProtocolAttribute* FindAttribute(AttributeId id) const;
    // The attribute has to be one of SCCP's.
    static AttributeId IdOf(const CProtocolAttribute& attribute);

private:
    std::vector<CSccpEventAttribute> events_;
    std::vector<CSccpFieldAttribute> fields_;
};

}  // namespace tamsor::sccp
