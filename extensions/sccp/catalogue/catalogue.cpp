#include "extensions/sccp/catalogue/catalogue.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "extensions/sccp/catalogue/rules.h"

namespace tamsor::sccp {
namespace {

// Collects the attributes that a layout names. A procedure walks fields of its own, which name none.
class AttributeGatherer {
public:
    explicit AttributeGatherer(MessageType& type) : type_(type) {}

    void Gather(const Layout& layout) {
        for (const LayoutNode& node : layout) {
            std::visit([this](const auto& content) { Take(content); }, node.content);
        }
    }

private:
    void Take(const CSccpField& field) {
        std::vector<Field>& list = since401_ ? type_.fieldsSince401 : type_.fields;
        if (field.attribute && std::find(list.begin(), list.end(), *field.attribute) == list.end()) {
            list.push_back(*field.attribute);
        }
    }
    void Take(const Group& group) { Gather(group.body); }
    void Take(const Repeat& repeat) { Gather(repeat.body); }
    void Take(const Switch& choice) {
        for (const Switch::Case& candidate : choice.cases) {
            Gather(candidate.body);
        }
        Gather(choice.otherwise);
    }
    void Take(const Since401& fields) {
        since401_ = true;
        Gather(fields.body);
        since401_ = false;
    }
    // Its fields stand in the catalogue's own layout too, which says under which version they count.
    void Take(const InNewerVersions&) {}
    void Take(Procedure) {}

    MessageType& type_;
    bool since401_ = false;
};

struct Catalogue {
    Catalogue();

    std::unordered_map<SccpMessageId, MessageType> known;
    MessageType unknown{
        .id = kUnknownMessageId,
        .className = "CSccpUnknownMessage",
        .name = "SCCP->Unknown Message",
        .direction = Direction::ToStation,
        .role = Role<AssociationRole::None>,
    };
};

Catalogue::Catalogue() {
    for (const auto topic :
         {RegistrationMessages, ConfigurationMessages, CapabilityMessages, CallMessages, DeviceMessages,
          MediaMessages, MultimediaMessages, ConferenceMessages, ToneMessages, UserDataMessages}) {
        for (MessageType& type : topic()) {
            Layout layout{U32("Message ID").Named(ValueTable::MessageId)};
            for (const LayoutNode& node : type.layout) {
                layout.push_back(node);
            }
            type.layout = std::move(layout);
            AttributeGatherer(type).Gather(type.layout);
            known.emplace(type.id, std::move(type));
        }
    }
}

}  // namespace

const MessageType& FindMessageType(SccpMessageId id, SccpVersion version) {
    // Never destroyed, because messages point at their rows until the process is gone.
    static const Catalogue* const catalogue = new Catalogue;
    const Versions excluded = version == SccpVersion::V303 ? Versions::Only401 : Versions::Only303;
    const auto row = catalogue->known.find(id);
    return row == catalogue->known.end() || row->second.versions == excluded ? catalogue->unknown
                                                                             : row->second;
}

}  // namespace tamsor::sccp
