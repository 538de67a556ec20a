// Turns the records of a decoded network frame into the layer of its innermost protocol.
#pragma once

#include "engine/layers/layer.h"
#include "libs/decode/byte_cursor.h"
#include "libs/decode/decoded_field.h"
#include "libs/decode/decoder.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

class CDynamicPortTable;

// The layer has neither frame nor summary yet. Its fill may announce ports, or look them up. `frame` is
// what was decoded, and what the layer's frame is to hold.
Handle<CLayer> BuildIpLayer(DecodedFields fields, PortProtocolId decodedAs, CDynamicPortTable& dynamicPorts,
                            Bytes frame);
// The layer of a decode result, with its summary and malformed mark, but without its frame.
Handle<CLayer> BuildDecodedLayer(const decode::DecodeResult& result, CDynamicPortTable& dynamicPorts,
                                 Bytes frame);

}  // namespace tamsor
