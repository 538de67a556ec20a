/*
 * Takes a MEGACO message out of its TPKT header, if TCP carried it, and passes it to the parser of
 * its encoding. A message that neither test recognises is reported and shown as data.
 */
#include "libs/decode/megaco/megaco.h"

#include "libs/decode/h323/tpkt.h"
#include "libs/decode/megaco/megaco_binary.h"
#include "libs/decode/megaco/megaco_text.h"

namespace tamsor::decode {

void ParseMegaco(Context& context, ByteCursor packet) {
    Sink& sink = context.sink;
    const std::optional<ByteCursor> message = ReadTpkt(context, packet);
    // ReadTpkt has already reported a faulty header or a keep-alive.
    if (!message) {
        return;
    }
    const auto heading = sink.ApplicationProtocol(message->RestRange(), "MEGACO");
    sink.Summary("MEGACO");
    sink.Record(FieldId::Megaco);
    if (StartsLikeMegacoBinary(message->Rest())) {
        ParseMegacoBinary(sink, *message);
    } else if (StartsLikeMegacoText(message->RestText())) {
        ParseMegacoText(sink, *message);
    } else {
        sink.Malformed(message->RestRange(), "Neither a text nor a binary message");
        sink.Data(*message, "Message");
    }
}

}  // namespace tamsor::decode
