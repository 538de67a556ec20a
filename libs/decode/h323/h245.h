// H.245 media control on a connection of its own.
#pragma once

#include <string_view>

#include "libs/decode/context.h"
#include "libs/decode/per/value.h"

namespace tamsor::decode {

void ParseH245(Context& context, ByteCursor packet);

// "openLogicalChannel"; for a tunnelled message too.
std::string_view H245MessageName(const per::Value& message);

}  // namespace tamsor::decode
