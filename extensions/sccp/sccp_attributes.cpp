#include "extensions/sccp/sccp_attributes.h"

#include <utility>

namespace tamsor::sccp {
namespace {

constexpr std::pair<EventId, std::string_view> kEvents[] = {
    {EventId::AnyMessage, "SCCP Message"},
    {EventId::OffHook, "Station Off Hook"},
    {EventId::OnHook, "Station On Hook"},
    {EventId::CallInfo, "Station Call Info"},
    {EventId::StartMediaTransmission, "Station Start Media Transmission"},
    {EventId::OpenReceiveChannel, "Station Open Receive Channel"},
    {EventId::EnblocCall, "Station Enbloc Call"},
    {EventId::Stimulus, "Station Stimulus"},
    {EventId::CloseReceiveChannel, "Station Close Receive Channel"},
    {EventId::Register, "Station Register"},
    {EventId::UnRegister, "Station UnRegister"},
    {EventId::Alarm, "Station Alarm"},
    {EventId::Reset, "Station Reset"},
    {EventId::OpenReceiveChannelAck, "Station Open Receive Channel Acknowledge"},
    {EventId::StopMediaTransmission, "Station Stop Media Transmission"},
    {EventId::OpenMultimediaChannel, "Station Open MultiMedia Receive Channel"},
    {EventId::OpenMultimediaChannelAck, "Station Open MultiMedia Receive Channel Ack"},
    {EventId::StartMultimediaTransmission, "Station Start MultiMedia Transmission"},
    {EventId::StopMultimediaTransmission, "Station Stop MultiMedia Transmission"},
    {EventId::CloseMultimediaChannel, "Station Close MultiMedia Receive Channel"},
    {EventId::MediaTransmissionFailure, "Station Media Transmission Failure"},
    {EventId::RegisterTokenRequest, "Station Register Token Request"},
    {EventId::RegisterTokenAck, "Station Register Token Ack"},
    {EventId::RegisterTokenReject, "Station Register Token Reject"},
};

constexpr std::pair<Field, std::string_view> kFields[] = {
    {Field::CallReference, "Call Reference"},
    {Field::CallingName, "Calling Party Name"},
    {Field::CallingNumber, "Calling Party Number"},
    {Field::CalledName, "Called Party Name"},
    {Field::CalledNumber, "Called Party Number"},
    {Field::Stimulus, "Device Stimulus"},
    {Field::DeviceType, "Device Type"},
    {Field::CallState, "Call State"},
    {Field::ConferenceId, "Conference Id"},
    {Field::PassThruPartyId, "Pass Through Party Id"},
    {Field::Line, "Line Value"},
    {Field::StationVersion, "Station Version"},
    {Field::MessageId, "Message ID"},
    {Field::LocalAddress, "Station Media Local IP"},
    {Field::LocalPort, "Station Media Local Port"},
    {Field::RemoteAddress, "Station Media Remote IP"},
    {Field::RemotePort, "Station Media Remote Port"},
};

}  // namespace

CSccpAttributeList::CSccpAttributeList(CExtensionProtocol& protocol) {
    for (const auto& [id, name] : kEvents) {
        events_.emplace_back(protocol, id, name);
    }
    for (const auto& [id, name] : kFields) {
        fields_.emplace_back(protocol, id, name);
    }
}

std::vector<const CProtocolAttribute*> CSccpAttributeList::All() const {
    std::vector<const CProtocolAttribute*> all;
    for (const CSccpEventAttribute& event : events_) {
        all.push_back(&event);
    }
    for (const CSccpFieldAttribute& field : fields_) {
        all.push_back(&field);
    }
    return all;
}

const CProtocolAttribute* CSccpAttributeList::FindAttribute(AttributeId id) const {
    for (const CProtocolAttribute* attribute : All()) {
        if (IdOf(*attribute) == id) {
            return attribute;
        }
    }
    return nullptr;
}

AttributeId CSccpAttributeList::IdOf(const CProtocolAttribute& attribute) {
    if (CAttributeKindVisitor::GetKind(attribute) == AttributeKind::Event) {
        return static_cast<AttributeId>(static_cast<const CSccpEventAttribute&>(attribute).GetId());
    }
    return static_cast<AttributeId>(static_cast<const CSccpFieldAttribute&>(attribute).GetId());
}

}  // namespace tamsor::sccp
