#pragma once

#include "libs/decode/per/message.h"
#include "libs/decode/sink.h"

namespace tamsor::decode::per {

// Writes a line for every value of the message, whose first byte lies at `origin` in its frame, and reports
// its faults. A choice shares the line of what it chose:
//
//     mediaChannel unicastAddress : iPAddress :
//         network =
//         10.0.0.1
//         tsapIdentifier = 4000
//
// Addresses and GUIDs stand on continuation lines, where the H.245 and RAS layers look for them.
void Describe(Sink& sink, const Message& message, std::size_t origin);

}  // namespace tamsor::decode::per
