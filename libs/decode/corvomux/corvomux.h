// Corvomux: a TCP stream of text lines, one message a line. docs/corvomux.md describes the syntax.
#pragma once

#include "libs/decode/protocol_table.h"

namespace tamsor::decode {

// Each line is a message, without its line end.
Framing FrameCorvomux(Bytes stream, std::size_t scanned);
// Records Corvomux, then CorvomuxName and CorvomuxContext when the line has them.
void ParseCorvomux(Context& context, ByteCursor line);

}  // namespace tamsor::decode
