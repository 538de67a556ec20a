// The UDP and TCP headers.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseUdp(Context& context, ByteCursor datagram);
void ParseTcp(Context& context, ByteCursor segment);

// Writes the records and the summary for the context's transport and ports. Every datagram and segment
// passes here, which costs no call.
[[gnu::always_inline]] inline void RecordPorts(Context& context) {
    const bool isTcp = context.transport == TransportCode::Tcp;
    Sink& sink = context.sink;
    sink.Summary(isTcp ? "TCP" : "UDP");
    sink.Record(isTcp ? FieldId::TcpSourcePort : FieldId::UdpSourcePort, context.endpoints.sourcePort);
    sink.Record(isTcp ? FieldId::TcpDestinationPort : FieldId::UdpDestinationPort,
                context.endpoints.destinationPort);
}

}  // namespace tamsor::decode
