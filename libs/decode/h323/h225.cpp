/*
 * Reads a call signalling packet in two layers, the Q.931 message and then the PER-encoded
 * user-user element inside it. ParseH225 takes off the TPKT header, decodes both layers and gives
 * the helpers a UserInformation, in which they look up members by name; an absent member comes
 * back as an empty value, so they need few checks. The summary and the protocol records are
 * written without a session too. The call's own fields need one, because the call identifier and
 * fax channels are kept in the session's H323Call from packet to packet.
 */
#include "libs/decode/h323/h225.h"

#include <algorithm>

#include "libs/decode/h323/h245.h"
#include "libs/decode/h323/h323_syntax.h"
#include "libs/decode/h323/media_channels.h"
#include "libs/decode/h323/tpkt.h"
#include "libs/decode/per/describe.h"
#include "libs/decode/q931/q931.h"

namespace tamsor::decode {
namespace {

// The object identifier 1.3.12.9.
constexpr std::uint8_t kQsigProtocol[] = {0x2B, 0x0C, 0x09};

// The parts of the user-user element; all are empty for a message without one.
struct UserInformation {
    // Without a user-user element the root is an empty value, so both members are empty as well
    // and every lookup finds nothing.
    explicit UserInformation(const per::Value& root)
        : pdu(root["h323-uu-pdu"]), body(pdu["h323-message-body"].Chosen()) {}

    // Visits the messages in the same order for the summary and for the media records.
    template <typename Visitor>
    void ForEachTunnelledH245(const Visitor& visit) const {
        // Of the message bodies, Setup alone has parallelH245Control. For the others that lookup
        // is empty and its loop does not run.
        for (const per::Value list : {body["parallelH245Control"], pdu["h245Control"]}) {
            for (const per::Value message : list) {
                visit(message);
            }
        }
    }

    // Must stay declared before body, whose initialiser reads it.
    per::Value pdu;
    per::Value body;
};

// Returns the first message, which is the one that the filters see.
std::optional<Q931Message> ReadTunnelledQsig(Sink& sink, const UserInformation& information,
                                             std::size_t origin) {
    const per::Value tunnel = information.pdu["tunnelledSignallingMessage"];
    // With no tunnel the identifier is empty, which differs from the QSIG one, so the function
    // returns before it reads any content.
    const Bytes protocol = tunnel["tunnelledProtocolID"]["id"]["tunnelledProtocolObjectID"].Octets();
    if (AsText(protocol) != AsText(kQsigProtocol)) {
        return std::nullopt;
    }
    std::optional<Q931Message> first;
    for (const per::Value content : tunnel["messageContent"]) {
        // The content's offset counts from the start of the user-user element, so origin is added
        // to make the detail lines point into the packet.
        const ByteCursor bytes(content.Octets(), origin + content.ContentOffset());
        const auto heading = sink.Protocol(bytes.RestRange(), "QSIG");
        const Q931Message message = ReadQ931(sink, bytes, Q931Dialect::Qsig);
        // Once set, first keeps its value: value_or then returns the message already held and
        // drops the new one.
        first = first.value_or(message);
    }
    return first;
}

// "H.225->Facility (terminalCapabilitySet, masterSlaveDetermination)"
void Summarise(Sink& sink, const Q931Message& q931, const UserInformation& information) {
    sink.Summary("H.225");
    sink.Summary(Q931MessageName(q931));
    // Tells whether the bracket is still to be opened. A message with no fast start and no
    // tunnelled H.245 adds no name, so it gets no empty brackets.
    bool isFirst = true;
    const auto add = [&](std::string_view name) {
        sink.ExtendSummary(isFirst ? " (" : ", ", name);
        isFirst = false;
    };
    if (information.body["fastStart"].Chosen()) {
        add("fastStart");
    }
    information.ForEachTunnelledH245([&](const per::Value& message) { add(H245MessageName(message)); });
    if (!isFirst) {
        sink.ExtendSummary(")");
    }
}

// An identifier in the message replaces the remembered one. A message without one is recorded
// under the remembered one, and nothing is recorded while the call has none.
void RecordCallId(Sink& sink, H323Call& call, const UserInformation& information) {
    const Bytes guid = information.body["callIdentifier"]["guid"].Octets();
    if (!guid.empty()) {
        std::copy(guid.begin(), guid.end(), call.guid.emplace().begin());
    }
    if (call.guid) {
        sink.RecordText(FieldId::H225CallId, sink.Keep(Concatenate(HexBytes{*call.guid, ""})));
    }
}

// Terminals, unlike gateways, often give a number only as an alias.
void RecordNumber(Sink& sink, FieldId id, std::string_view elementDigits, const per::Value& aliases) {
    if (!elementDigits.empty()) {
        sink.RecordText(id, elementDigits);
        return;
    }
    // The order of the forms decides, not that of the aliases: a dialledDigits alias wins even
    // behind a partyNumber. The other two forms lie deeper, inside partyNumber, so the search has
    // to go below the list's own items.
    for (const std::string_view form : {"dialledDigits", "publicNumberDigits", "privateNumberDigits"}) {
        if (const per::Value digits = aliases.Find(form)) {
            sink.RecordText(id, sink.Keep(digits.Text()));
            return;
        }
    }
}

void RecordH245Address(Sink& sink, const per::Value& body) {
    const per::Value address = body["h245Address"]["ipAddress"];
    // The port shows that the IPv4 alternative was chosen. For another kind of address neither
    // field is recorded.
    if (const per::Value port = address["port"]) {
        sink.RecordText(FieldId::H245Address,
                        sink.Keep(IpAddress::FromBytes(address["ip"].Octets()).ToText()));
        sink.Record(FieldId::H245Port, static_cast<std::uint32_t>(port.Number()));
    }
}

// Fast start elements go in before the tunnelled messages, and the media records follow that
// order. Adding a message can also change the call's list of fax channels.
void RecordMedia(Context& context, H323Call& call, const UserInformation& information) {
    MediaChannels channels(call, context.endpoints);
    for (const per::Value channel : information.body["fastStart"]) {
        channels.AddFastStart(channel);
    }
    information.ForEachTunnelledH245([&](const per::Value& message) { channels.AddMessage(message); });

    Sink& sink = context.sink;
    for (const MediaChannels::Channel& channel : channels.Get()) {
        sink.RecordText(FieldId::MediaAddress, sink.Keep(channel.address.ToText()), channel.port);
    }
    channels.RecordFaxPorts(sink);
}

// Needs a session and a Q.931 message type, since both are dereferenced here; ParseH225 checks
// them.
void RecordFields(Context& context, const Q931Message& q931, const UserInformation& information) {
    Sink& sink = context.sink;
    H323Call& call = FindH323Call(context, q931.callReference);
    // Setup starts a call, and its call reference may have served an earlier one on the same
    // connection. The old identifier and fax channels must go before the helpers below read or
    // fill the call.
    if (information.body.Name() == "setup") {
        call = {};
    }
    sink.Record(FieldId::H225MessageType, *q931.type);
    sink.Record(FieldId::H225CallReference, q931.callReference);
    RecordCallId(sink, call, information);
    RecordNumber(sink, FieldId::H225CallingNumber, q931.callingNumber, information.body["sourceAddress"]);
    RecordNumber(sink, FieldId::H225CalledNumber, q931.calledNumber, information.body["destinationAddress"]);
    if (q931.cause) {
        sink.Record(FieldId::H225Cause, *q931.cause);
    }
    RecordH245Address(sink, information.body);
    RecordMedia(context, call, information);
}

}  // namespace

void ParseH225(Context& context, ByteCursor packet) {
    const std::optional<ByteCursor> bytes = ReadTpkt(context, packet);
    if (!bytes) {
        return;
    }
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(bytes->RestRange(), "H.225");
    const Q931Message q931 = ReadQ931(sink, *bytes, Q931Dialect::H225);

    const ByteCursor& content = q931.h225Content;
    // Declared outside the block so that it outlives information, which is built from its root.
    std::optional<per::Message> message;
    if (!content.AtEnd()) {
        message.emplace("H323-UserInformation", H225UserInformationType(), content.Rest());
        per::Describe(sink, *message, content.Offset());
    }
    const UserInformation information(message ? message->Root() : per::Value());
    const std::optional<Q931Message> qsig = ReadTunnelledQsig(sink, information, content.Offset());

    Summarise(sink, q931, information);
    sink.Record(FieldId::H225);
    if (context.session != nullptr && q931.type) {
        RecordFields(context, q931, information);
    }
    // Comes last, so that the tunnelled message's records follow those of the H.225 message that
    // carried it.
    if (qsig) {
        RecordQ931(sink, FieldId::Qsig, *qsig);
    }
}

}  // namespace tamsor::decode
