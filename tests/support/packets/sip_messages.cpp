/*
 * Composes SIP messages and session descriptions as text with CRLF line ends. Request and Response
 * write just the start line themselves and leave the rest to HeadersAndBody, which reads it from
 * the dialog. AudioSdp and FaxSdp likewise share SessionLines, and their results can be passed in
 * as the body.
 */
#include "tests/support/packets/sip_messages.h"

#include <sstream>

namespace tamsor::test {
namespace {

// The sequence goes into both the branch and CSeq, so a response fits its request as long as the
// dialog's sequence and the method are the same. From and To keep their places in a response,
// whoever sends it.
std::string HeadersAndBody(const SipDialog& dialog, std::string_view method, std::string_view body) {
    std::ostringstream text;
    text << "Via: SIP/2.0/UDP pbx.example.com;branch=z9hG4bK" << dialog.sequence << "\r\n"
         << "From: <" << dialog.from << ">;tag=1\r\n"
         << "To: <" << dialog.to << ">\r\n"
         << "Call-ID: " << dialog.callId << "\r\n"
         << "CSeq: " << dialog.sequence << ' ' << method << "\r\n";
    if (!body.empty()) {
        text << "Content-Type: " << dialog.contentType << "\r\n";
    }
    // Counts the bytes of the body alone. The blank line ends the headers and is needed even when
    // the length is 0.
    text << "Content-Length: " << body.size() << "\r\n\r\n" << body;
    return text.str();
}

std::string SessionLines(const IpAddress& address) {
    const std::string connection = (address.IsIpv6() ? "IN IP6 " : "IN IP4 ") + address.ToText();
    return "v=0\r\no=- 1 1 " + connection + "\r\ns=-\r\nc=" + connection + "\r\nt=0 0\r\n";
}

}  // namespace

std::string SipDialog::Request(std::string_view method, std::string_view body) const {
    return std::string(method) + ' ' + to + " SIP/2.0\r\n" + HeadersAndBody(*this, method, body);
}

std::string SipDialog::Response(std::string_view status, std::string_view method,
                                std::string_view body) const {
    return "SIP/2.0 " + std::string(status) + "\r\n" + HeadersAndBody(*this, method, body);
}

std::string AudioSdp(const Host& media, std::string_view payloadTypes,
                     const std::vector<std::string>& mappings) {
    std::ostringstream text;
    text << SessionLines(media.address) << "m=audio " << media.port << " RTP/AVP " << payloadTypes << "\r\n";
    for (const std::string& mapping : mappings) {
        text << "a=rtpmap:" << mapping << "\r\n";
    }
    return text.str();
}

std::string FaxSdp(const Host& media) {
    return SessionLines(media.address) + "m=image " + std::to_string(media.port) +
           " udptl t38\r\na=T38FaxVersion:0\r\n";
}

}  // namespace tamsor::test
