#pragma once

#include "libs/decode/per/types.h"

// The outermost types of the three H.323 protocols. Their tables, in syntax/, follow H.225.0 version 7 and
// H.245 version 16, and are compiled only once, behind these functions.
namespace tamsor::decode {

const per::Type& H225UserInformationType();
const per::Type& RasMessageType();
const per::Type& H245MessageType();

}  // namespace tamsor::decode
