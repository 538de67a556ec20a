/*
 * Decodes one H.245 message from a TPKT packet into detail lines, a summary and records, and shows
 * the bytes behind it as undecoded. The media records go through MediaChannels and need a session,
 * since a fax acknowledgement is matched with a request from an earlier packet.
 */
#include "libs/decode/h323/h245.h"

#include "libs/decode/h323/h323_syntax.h"
#include "libs/decode/h323/media_channels.h"
#include "libs/decode/h323/tpkt.h"
#include "libs/decode/per/describe.h"

namespace tamsor::decode {
namespace {

void RecordMedia(Context& context, const per::Value& message) {
    // H.245 has no call reference, so zero stands in for it and the state belongs to the
    // connection as a whole.
    MediaChannels channels(FindH323Call(context, 0), context.endpoints);
    channels.AddMessage(message);
    for (const MediaChannels::Channel& channel : channels.Get()) {
        // Network order: the first octet is the lowest byte.
        context.sink.Record(FieldId::MediaAddress, ByteCursor(channel.address.GetOctets()).U32Le());
        context.sink.Record(FieldId::MediaPort, channel.port);
    }
    channels.RecordFaxPorts(context.sink);
}

}  // namespace

void ParseH245(Context& context, ByteCursor packet) {
    const std::optional<ByteCursor> bytes = ReadTpkt(context, packet);
    if (!bytes) {
        return;
    }
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(bytes->RestRange(), "H.245");
    const per::Message message("message", H245MessageType(), bytes->Rest());
    per::Describe(sink, message, bytes->Offset());
    sink.Record(FieldId::H245);
    sink.Summary("H.245");
    sink.Summary(H245MessageName(message.Root()));
    if (context.session != nullptr) {
        RecordMedia(context, message.Root());
    }
    ByteCursor rest = *bytes;
    // Moves a copy of the cursor past the bytes that the message took up.
    rest.Skip(message.Size());
    sink.Data(rest, "Undecoded data");
}

std::string_view H245MessageName(const per::Value& message) {
    // The first choice is the class of message, such as request, and the second the message
    // itself, such as openLogicalChannel.
    const std::string_view name = message.Chosen().Chosen().Name();
    return name.empty() ? "Unknown" : name;
}

}  // namespace tamsor::decode
