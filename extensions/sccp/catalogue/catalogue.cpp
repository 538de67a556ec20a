#include "extensions/sccp/catalogue/catalogue.h"

#include <unordered_map>
#include <utility>

#include "extensions/sccp/catalogue/rules.h"

namespace tamsor::sccp {
namespace {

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
