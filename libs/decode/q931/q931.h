// Q.931 call control, as ISDN, QSIG and H.225.0 use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "libs/decode/sink.h"

namespace tamsor::decode {

enum class Q931Dialect {
    Isdn,
    Qsig,
    H225,  // Its user-user element has a length of two bytes.
};

// What identifies a message and its call. Of a repeated element the first counts. The texts are printable
// and are kept by the sink.
struct Q931Message {
    std::optional<std::uint8_t> type;
    std::uint16_t callReference = 0;  // Without the flag that tells the two directions apart.
    std::optional<std::uint8_t> channel;
    std::optional<std::uint8_t> cause;
    std::string_view callingNumber;
    std::string_view calledNumber;
    std::string_view connectedNumber;
    std::string_view callingSubaddress;
    std::string_view calledSubaddress;
    std::string_view connectedSubaddress;
    // The H.225.0 message in the user-user element, which is left for the caller to describe.
    ByteCursor h225Content;
};

// "Setup", "Release Complete"; "Unknown" also for a message that ends before its type.
std::string_view Q931MessageName(const Q931Message& message);

// Writes the lines of the header and of every information element, under a heading that the caller opened.
Q931Message ReadQ931(Sink& sink, ByteCursor bytes, Q931Dialect dialect);

// Records `protocolId` and then the fields of an ISDN or QSIG message.
void RecordQ931(Sink& sink, FieldId protocolId, const Q931Message& message);

// All that an ISDN or QSIG message needs: its heading and lines, its records, and the summary
// "Q.931->Setup" or "QSIG->Setup". `protocolId` is Q931, Qsig, Q931OverTcp or QsigOverTcp.
void ParseQ931(Sink& sink, ByteCursor bytes, FieldId protocolId);

}  // namespace tamsor::decode
