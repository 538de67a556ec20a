#include "engine/extension/protocol_attribute.h"

namespace tamsor {

bool CAttributeVisitor::Visit(const CProtocolAttribute& attribute, std::string& value) const {
    return attribute.Accept(*this, value);
}

bool CFieldAttribute::Accept(const CAttributeVisitor& visitor, std::string& value) const {
    return visitor.VisitField(*this, value);
}

bool CEventAttribute::Accept(const CAttributeVisitor& visitor, std::string&) const {
    return visitor.VisitEvent(*this);
}

AttributeKind CAttributeKindVisitor::GetKind(const CProtocolAttribute& attribute, std::string* description) {
    AttributeKind kind = AttributeKind::Event;
    std::string unused;
    attribute.Accept(CAttributeKindVisitor(kind, description), unused);
    return kind;
}

bool CAttributeKindVisitor::VisitEvent(const CEventAttribute&) const {
    kind_ = AttributeKind::Event;
    return false;
}

bool CAttributeKindVisitor::VisitField(const CFieldAttribute& field, std::string&) const {
    kind_ = AttributeKind::Field;
    if (description_) {
        *description_ = field.GetDescription();
    }
    return false;
}

}  // namespace tamsor
