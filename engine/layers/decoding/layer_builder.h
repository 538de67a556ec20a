// Turns the records of a decoded network frame into the layer of its innermost protocol.
#pragma once

#include "engine/layers/layer.h"
#include "libs/decode/decoded_field.h"
#include "libs/decode/decoder.h"
#include "libs/decode/port_protocol.h"

namespace tamsor {

class CDynamicPortTable;

// The layer has neither frame nor summary yet. Its fill may announce ports, or look them up.
// The layer of a decode result, with its summary and malformed mark, but without its frame.
Handle<CLayer> BuildDecodedLayer(const decode::DecodeResult& result, CDynamicPortTable& dynamicPorts);
Handle<CLayer> BuildIpLayer(DecodedFields fields, PortProtocolId decodedAs, CDynamicPortTable& dynamicPorts);

}  // namespace tamsor
