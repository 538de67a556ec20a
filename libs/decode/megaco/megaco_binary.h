// The binary encoding of MEGACO messages: BER of the ASN.1 module of H.248.1 Annex A.
#pragma once

#include "libs/decode/byte_cursor.h"
#include "libs/decode/sink.h"

namespace tamsor::decode {

// A MegacoMessage is a SEQUENCE, which no text message starts with.
bool StartsLikeMegacoBinary(Bytes message);
void ParseMegacoBinary(Sink& sink, ByteCursor message);

}  // namespace tamsor::decode
