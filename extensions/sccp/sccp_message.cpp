#include "extensions/sccp/sccp_message.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "engine/extension/call_sinks.h"
#include "extensions/sccp/catalogue/media_payloads.h"
#include "extensions/sccp/sccp_protocol.h"
#include "extensions/sccp/wire/decode_text.h"
#include "extensions/sccp/wire/layout_walker.h"

namespace tamsor::sccp {
namespace {

bool Contains(const std::vector<Field>& fields, Field field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

}  // namespace

CSccpMessage::CSccpMessage(CSccpProtocol& protocol, const MessageType& type, SccpVersion version,
                           std::span<const std::uint8_t> data)
    : protocol_(protocol), type_(type), version_(version) {
    LayoutWalker walker(data, version);
    walker.WalkMessage(type.name, type.layout);
    captures_ = walker.GetCaptures();
    status_ = walker.GetStatus();
    SetData(data);
    SetMalformed(walker.HasErrors());
}

CExtensionProtocol* CSccpMessage::GetProtocol() const {
    return &protocol_;
}

bool CSccpMessage::MatchesEvent(const CEventAttribute& event) const {
    return event.GetProtocol() == &protocol_ && Is(static_cast<const CSccpEventAttribute&>(event).GetId());
}

bool CSccpMessage::GetAttributeValue(const CFieldAttribute& field, std::string& value) const {
    if (field.GetProtocol() != &protocol_) {
        return false;
    }
    const Field id = static_cast<const CSccpFieldAttribute&>(field).GetId();
    if (id == Field::MessageId) {
        value = std::to_string(type_.id);
        return true;
    }
    if (type_.fields.empty() && type_.fieldsSince401.empty()) {
        return false;
    }
    if (!Answers(id)) {
        value.clear();
        return false;
    }
    // A call state that could not be read counts as 0, idle; the other values are simply empty.
    value = id == Field::CallState ? std::to_string(captures_.Get(Slot::CallState)) : GetText(SlotOf(id));
    return true;
}

bool CSccpMessage::Answers(Field field) const {
    return Contains(type_.fields, field) ||
           (protocol_.Settings().Version() == SccpVersion::V401 && Contains(type_.fieldsSince401, field));
}

bool CSccpMessage::ReportParties(CCallTextSink* sink) const {
    if (type_.reportsParties && sink) {
        sink->SetText(CallText::CalledParty, GetText(Slot::CalledNumber));
        sink->SetText(CallText::CallingParty, GetText(Slot::CallingNumber));
        sink->SetText(CallText::CallId, GetText(Slot::CallReference));
    }
    return type_.reportsParties;
}

bool CSccpMessage::ReportMediaAddresses(CMediaAddressCollector& collector) const {
    const std::optional<RtpCodec> codec =
        type_.mediaReport ? type_.mediaReport(captures_, protocol_.Settings().Version()) : std::nullopt;
    if (codec) {
        const auto port = static_cast<std::uint16_t>(captures_.Get(Slot::MediaPort));
        collector.AddAddress(GetMediaAddress(), port, codec->payloadType, codec->name);
    }
    return codec.has_value();
}

bool CSccpMessage::Dump(int level, std::uint32_t offset, std::ostream& out) const {
    const std::vector<FieldRecord> fields = ListFields(type_.name, type_.layout, version_, GetData());
    out << FormatDecodeText(fields, level, offset, protocol_.Dictionary());
    return true;
}

std::string CSccpMessage::GetMessageKey() const {
    return (version_ == SccpVersion::V303 ? "SCCP|3.0.3|" : "SCCP|4.0.1|") + std::to_string(type_.id);
}

AssociationRole CSccpMessage::GetAssociationRole() const {
    return type_.role(captures_, protocol_.Settings().Version());
}

std::optional<std::uint32_t> CSccpMessage::GetCallReference() const {
    return GetIdentifier(Slot::CallReference, type_.callReference);
}

std::optional<std::uint32_t> CSccpMessage::GetLineInstance() const {
    return GetIdentifier(Slot::LineInstance, type_.line);
}

std::optional<std::uint32_t> CSccpMessage::GetIdentifier(Slot slot, Identifies rule) const {
    if (rule == Identifies::Never || (rule == Identifies::UnlessZero && captures_.Get(slot) == 0)) {
        return std::nullopt;
    }
    return captures_.Find(slot);
}

}  // namespace tamsor::sccp
