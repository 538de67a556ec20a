// The body of a SIP message: a session description, several parts, or anything else.
#pragma once

#include <string_view>

#include "libs/decode/context.h"

namespace tamsor::decode {

void ParseSipBody(Context& context, std::string_view contentType, ByteCursor body);

}  // namespace tamsor::decode
