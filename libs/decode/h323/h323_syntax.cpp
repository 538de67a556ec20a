/*
 * Each function returns a reference to a constant in the syntax headers, so the result stays valid
 * and parsers need not include those headers.
 */
#include "libs/decode/h323/h323_syntax.h"

#include "libs/decode/h323/syntax/h225_call_signalling.h"
#include "libs/decode/h323/syntax/h245_messages.h"
#include "libs/decode/h323/syntax/ras_messages.h"

namespace tamsor::decode {

const per::Type& H225UserInformationType() {
    return h225::kUserInformation;
}

const per::Type& RasMessageType() {
    return h225::kRasMessage;
}

const per::Type& H245MessageType() {
    return h245::kMessage;
}

}  // namespace tamsor::decode
