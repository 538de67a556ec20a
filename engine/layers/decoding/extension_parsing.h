// How the decode engine has a protocol extension parse payloads and find messages in a TCP stream.
#pragma once

#include <vector>

#include "libs/decode/protocol_table.h"

namespace tamsor {

class CDecodeNode;
class CExtensionProtocol;

// The caller attaches the messages to the layer whose frame holds the payload.
std::vector<CDecodeNode*> ParseExtensionMessages(CExtensionProtocol& extension, Bytes payload);

// Answers with all the whole messages at the front of the stream at once.
decode::Framing FrameExtensionMessages(CExtensionProtocol& extension, Bytes stream, std::size_t scanned);

}  // namespace tamsor
