/*
 * Decodes one RAS message straight from a datagram, with no TPKT header to take off, and writes
 * its detail lines, summary and records. It needs no session, as nothing is remembered between
 * messages.
 */
#include "libs/decode/h323/ras.h"

#include "libs/decode/h323/h323_syntax.h"
#include "libs/decode/per/describe.h"

namespace tamsor::decode {

void ParseRas(Context& context, ByteCursor datagram) {
    Sink& sink = context.sink;
    const auto heading = sink.ApplicationProtocol(datagram.RestRange(), "H.225-RAS");
    const per::Message message("message", RasMessageType(), datagram.Rest());
    per::Describe(sink, message, datagram.Offset());
    // Describe takes the offset of the message's start, so the cursor may move on only after that
    // call.
    datagram.Skip(message.Size());
    sink.Data(datagram, "Undecoded data");

    const per::Value body = message.Root().Chosen();
    sink.Summary("H.225-RAS");
    sink.Summary(body.Name().empty() ? "Unknown" : body.Name());
    sink.Record(FieldId::H225Ras);
    if (const per::Value number = body.Find("requestSeqNum")) {
        sink.Record(FieldId::RasSequenceNumber, static_cast<std::uint32_t>(number.Number()));
    }
    if (const per::Value guid = body.Find("callIdentifier")["guid"]) {
        sink.RecordText(FieldId::H225CallId, AsText(guid.Octets()));
    }
}

}  // namespace tamsor::decode
