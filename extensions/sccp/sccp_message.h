// One SCCP message in a frame: its row of the catalogue, and the values found in its bytes. It is decoded
// once, at construction, and any thread may ask it afterwards.
#pragma once

#include <optional>

#include "engine/extension/decode_node.h"
#include "extensions/sccp/catalogue/message_type.h"

namespace tamsor::sccp {

class CSccpProtocol;

class CSccpMessage final : public CDecodeNode {
public:
    CSccpMessage(CSccpProtocol& protocol, const MessageType& type, SccpVersion version,
                 std::span<const std::uint8_t> data);

    bool MatchesEvent(const CEventAttribute& event) const override;
    bool GetAttributeValue(const CFieldAttribute& field, std::string& value) const override;
    std::string_view GetName() const override { return type_.name; }
    CExtensionProtocol* GetProtocol() const override;
    bool HasCallInfo() const override { return true; }
    bool ReportParties(CCallTextSink* sink) const override;
    bool ReportMediaAddresses(CMediaAddressCollector& collector) const override;
    bool Dump(int level, std::uint32_t offset, std::ostream& out) const override;

    const MessageType& GetType() const { return type_; }
    CSccpFieldStatus GetStatus() const { return status_; }
    std::string GetMessageKey() const;
    bool Is(EventId event) const { return event == EventId::AnyMessage || event == type_.event; }
    // Empty when the message does not hold the value.
    std::string GetText(Slot slot) const { return captures_.GetText(slot, GetData()); }

    Direction GetDirection() const { return type_.direction; }
    AssociationRole GetAssociationRole() const;
    bool OpensExchange() const { return Holds(type_.opensExchange); }
    bool ClosesExchange() const { return Holds(type_.closesExchange); }
    bool IsCallStateReport() const { return Holds(type_.isCallStateReport); }
    bool IsCallInfoReport() const { return Holds(type_.isCallInfoReport); }
    // Whether the message is one of those that tidy up after a call has ended.
    bool FollowsCallEnd() const { return Holds(type_.followsCallEnd); }
    bool HasMediaEndpoint() const { return type_.hasMediaEndpoint; }
    std::string GetMediaAddress() const { return GetText(Slot::MediaAddress); }
    std::optional<std::uint32_t> GetMediaPort() const { return captures_.Find(Slot::MediaPort); }
    std::optional<std::uint32_t> GetCallReference() const;
    std::optional<std::uint32_t> GetLineInstance() const;

private:
    bool Holds(Predicate predicate) const { return predicate && predicate(captures_); }
    bool Answers(Field field) const;
    std::optional<std::uint32_t> GetIdentifier(Slot slot, Identifies rule) const;

    CSccpProtocol& protocol_;
    const MessageType& type_;
    Captures captures_;
    SccpVersion version_;
    CSccpFieldStatus status_;
};

}  // namespace tamsor::sccp
