// The UDP and TCP headers.
#pragma once

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseUdp(Context& context, ByteCursor datagram);
void ParseTcp(Context& context, ByteCursor segment);

// Writes the records and the summary for the context's transport and ports.
void RecordPorts(Context& context);

}  // namespace tamsor::decode
