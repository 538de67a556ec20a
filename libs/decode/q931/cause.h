// The cause of ITU-T Q.850, which Q.931 and ISUP encode alike.
#pragma once

#include <cstdint>
#include <optional>

#include "libs/decode/sink.h"

namespace tamsor::decode {

// Where in the network a cause or a progress indication arose.
ValueNames LocationNames();
ValueNames CodingStandardNames();

// Writes the lines of a cause element's content and returns the cause value, if it is there.
std::optional<std::uint8_t> ReadCause(Sink& sink, ByteCursor content);

}  // namespace tamsor::decode
