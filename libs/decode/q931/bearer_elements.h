// The Q.931 elements that say what a call carries, and on which channel. Each takes an element's content.
#pragma once

#include <cstdint>
#include <optional>

#include "libs/decode/sink.h"

namespace tamsor::decode {

// Also for the low layer compatibility, which has the same layout.
void DescribeBearerCapability(Sink& sink, ByteCursor content);
void DescribeHighLayerCompatibility(Sink& sink, ByteCursor content);
// Returns the first B channel that is named.
std::optional<std::uint8_t> ReadChannelIdentification(Sink& sink, ByteCursor content);

}  // namespace tamsor::decode
