// The text encoding of MEGACO messages, in long and compact tokens alike.
#pragma once

#include "libs/decode/byte_cursor.h"
#include "libs/decode/sink.h"

namespace tamsor::decode {

bool StartsLikeMegacoText(std::string_view text);
void ParseMegacoText(Sink& sink, ByteCursor message);

}  // namespace tamsor::decode
