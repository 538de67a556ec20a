#include "libs/decode/q931/q931.h"

#include "libs/decode/q931/elements.h"

namespace tamsor::decode {
namespace {

constexpr ValueName kDiscriminators[] = {
    {0x03, "Maintenance"}, {0x08, "Q.931"}, {0x43, "National maintenance"}};

constexpr ValueName kMessageTypes[] = {
    {0x00, "Escape"},
    {0x01, "Alerting"},
    {0x02, "Call Proceeding"},
    {0x03, "Progress"},
    {0x05, "Setup"},
    {0x07, "Connect"},
    {0x0D, "Setup Ack"},
    {0x0F, "Connect Ack"},
    {0x20, "User Information"},
    {0x21, "Suspend Reject"},
    {0x22, "Resume Reject"},
    {0x24, "Hold"},
    {0x25, "Suspend"},
    {0x26, "Resume"},
    {0x28, "Hold Ack"},
    {0x2D, "Suspend Ack"},
    {0x2E, "Resume Ack"},
    {0x30, "Hold Reject"},
    {0x31, "Retrieve"},
    {0x33, "Retrieve Ack"},
    {0x37, "Retrieve Reject"},
    {0x45, "Disconnect"},
    {0x46, "Restart"},
    {0x4D, "Release"},
    {0x4E, "Restart Ack"},
    {0x5A, "Release Complete"},
    {0x60, "Segment"},
    {0x62, "Facility"},
    {0x64, "Register"},
    {0x6E, "Notify"},
    {0x75, "Status Enquiry"},
    {0x79, "Congestion Control"},
    {0x7B, "Information"},
    {0x7D, "Status"},
};

bool ReadHeader(Sink& sink, ByteCursor& bytes, Q931Message& message) {
    const std::size_t referenceSize = bytes.Peek(1) & 0x0F;
    if (!sink.Need(bytes, 3 + referenceSize, "Q.931 header")) {
        return false;
    }
    sink.ReadNamed(bytes, 1, "Protocol discriminator", kDiscriminators);
    bytes.Skip(1);
    sink.Field(bytes.Last(1), "Call reference length", referenceSize);
    if (referenceSize > 0) {
        const bool fromDestination = (bytes.Peek() & 0x80) != 0;
        sink.Field(bytes.Next(1), "Call reference flag",
                   fromDestination ? "Sent to the originating side" : "Sent by the originating side");
        std::uint32_t reference = bytes.U8() & 0x7F;
        for (const std::uint8_t byte : bytes.TakeBytes(referenceSize - 1)) {
            reference = reference << 8 | byte;
        }
        sink.Field(bytes.Last(referenceSize), "Call reference", reference);
        message.callReference = static_cast<std::uint16_t>(reference);
    }
    message.type = static_cast<std::uint8_t>(sink.ReadNamed(bytes, 1, "Message type", kMessageTypes));
    return true;
}

void RecordIfPresent(Sink& sink, FieldId id, std::optional<std::uint8_t> value) {
    if (value) {
        sink.Record(id, *value);
    }
}

void RecordIfPresent(Sink& sink, FieldId id, std::string_view text) {
    if (!text.empty()) {
        sink.RecordText(id, text);
    }
}

bool IsQsig(FieldId protocolId) {
    return protocolId == FieldId::Qsig || protocolId == FieldId::QsigOverTcp;
}

}  // namespace

std::string_view Q931MessageName(const Q931Message& message) {
    return message.type ? NameOf(kMessageTypes, *message.type) : "Unknown";
}

Q931Message ReadQ931(Sink& sink, ByteCursor bytes, Q931Dialect dialect) {
    Q931Message message;
    if (ReadHeader(sink, bytes, message)) {
        ReadQ931Elements(sink, bytes, dialect, message);
    }
    return message;
}

void RecordQ931(Sink& sink, FieldId protocolId, const Q931Message& message) {
    sink.Record(protocolId);
    if (!message.type) {
        return;
    }
    sink.Record(FieldId::Q931MessageType, *message.type);
    sink.Record(FieldId::Q931CallReference, message.callReference);
    RecordIfPresent(sink, FieldId::Q931Channel, message.channel);
    RecordIfPresent(sink, FieldId::ReleaseCause, message.cause);
    RecordIfPresent(sink, FieldId::Q931CallingNumber, message.callingNumber);
    RecordIfPresent(sink, FieldId::Q931CalledNumber, message.calledNumber);
    RecordIfPresent(sink, FieldId::Q931CallingSubaddress, message.callingSubaddress);
    RecordIfPresent(sink, FieldId::Q931CalledSubaddress, message.calledSubaddress);
    if (IsQsig(protocolId)) {
        RecordIfPresent(sink, FieldId::QsigConnectedNumber, message.connectedNumber);
        RecordIfPresent(sink, FieldId::QsigConnectedSubaddress, message.connectedSubaddress);
    }
}

void ParseQ931(Sink& sink, ByteCursor bytes, FieldId protocolId) {
    const bool isQsig = IsQsig(protocolId);
    const std::string_view name = isQsig ? "QSIG" : "Q.931";
    const auto heading = sink.ApplicationProtocol(bytes.RestRange(), name);
    const Q931Message message = ReadQ931(sink, bytes, isQsig ? Q931Dialect::Qsig : Q931Dialect::Isdn);
    RecordQ931(sink, protocolId, message);
    sink.Summary(name);
    sink.Summary(Q931MessageName(message));
}

}  // namespace tamsor::decode
