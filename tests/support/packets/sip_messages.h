// Builds the texts of SIP messages and session descriptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

// What the messages of one call have in common.
struct SipDialog {
    std::string callId = "call-1@example.com";
    std::string from = "sip:alice@example.com";
    std::string to = "sip:bob@example.com";
    int sequence = 1;
    std::string contentType = "application/sdp";

    std::string Request(std::string_view method, std::string_view body = {}) const;
    // `status` is the code and the reason: "200 OK".
    std::string Response(std::string_view status, std::string_view method = "INVITE",
                         std::string_view body = {}) const;
};

// One audio stream. Each mapping is the value of an rtpmap attribute: "96 G726-32/8000".
std::string AudioSdp(const Host& media, std::string_view payloadTypes = "0",
                     const std::vector<std::string>& mappings = {});
// One T.38 stream over UDPTL.
std::string FaxSdp(const Host& media);

}  // namespace tamsor::test
