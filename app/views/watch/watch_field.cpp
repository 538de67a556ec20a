/*
 * Lists the fields that can be watched and reads their values by two routes, chosen by which
 * alternative the field's source holds. A built-in field is read by matching the frame's layer
 * against an event that records each value it is offered. An extension field is read by visiting
 * the frame's node with its attribute.
 */
#include "app/views/watch/watch_field.h"

#include "app/views/common/frame_item.h"
#include "engine/layers/filter/event_field_table.h"
#include "engine/layers/filter/tsq_event.h"
#include "engine/layers/protocol_extension_manager.h"

namespace tamsor {
namespace {

// Never matches, so that the layer goes on to offer every occurrence of the field.
class CWatchEvent final : public CTsqEvent {
public:
    using CTsqEvent::CTsqEvent;

    bool CompareText(std::string_view value) const override {
        collected_.append(found_ ? ", " : "").append(value);
        found_ = true;
        return false;
    }
    const std::string& GetCollected() const { return collected_; }

private:
    mutable std::string collected_;
    // Kept apart from collected_, which is still empty after an empty first value: an empty value
    // and then "5" give ", 5".
    mutable bool found_ = false;
};

WatchProtocol ListBuiltInFields(FilterProtocolId id) {
    WatchProtocol protocol{std::string(GetFilterProtocolName(id)), {}};
    for (const EventField& field : EventFieldTable()) {
        if (field.protocol == id && field.HasValue() && field.id != FilterCriterionId::TextSearch) {
            protocol.fields.push_back({protocol.name, std::string(field.name), field.id});
        }
    }
    return protocol;
}

WatchProtocol ListExtensionFields(const ExtensionProtocolEntry& entry) {
    WatchProtocol protocol{entry.name, {}};
    for (const CProtocolAttribute* attribute : entry.attributes) {
        if (CAttributeKindVisitor::GetKind(*attribute) == AttributeKind::Field) {
            // Stores the attribute's address without owning it, so the field can be read only as
            // long as that attribute exists.
            protocol.fields.push_back({entry.name, std::string(attribute->GetName()), attribute});
        }
    }
    return protocol;
}

}  // namespace

std::string WatchField::GetValue(const FrameItem& item) const {
    if (const auto* id = std::get_if<FilterCriterionId>(&source)) {
        const CWatchEvent event(*id, "");
        item.layer->Match(event);
        return event.GetCollected();
    }
    std::string value;
    // Whatever is in value is dropped when Visit returns false, so a failed read looks like an
    // absent field.
    return item.node->Visit(*std::get<const CProtocolAttribute*>(source), value) ? value : std::string();
}

std::vector<WatchProtocol> ListWatchProtocols(bool showCorvomux) {
    std::vector<WatchProtocol> protocols;
    // The loop counts up from 0 to this id, so the numbering and order of FilterProtocolId decide
    // which protocols are offered.
    const auto last = static_cast<int>(showCorvomux ? FilterProtocolId::Corvomux : FilterProtocolId::T38);
    for (int id = 0; id <= last; ++id) {
        protocols.push_back(ListBuiltInFields(static_cast<FilterProtocolId>(id)));
    }
    for (const ExtensionProtocolEntry& entry : CProtocolExtensionManager::Instance().GetProtocols()) {
        protocols.push_back(ListExtensionFields(entry));
    }
    return protocols;
}

}  // namespace tamsor
