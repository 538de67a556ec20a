#include "libs/decode/detail_text.h"

#include <gmock/gmock.h>

#include <sstream>

#include "libs/decode/sink.h"
#include "tests/libs/decode/decoded_frames.h"
#include "tests/support/packets/sip_messages.h"

namespace tamsor::decode {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(DetailText, ProtocolsStandSideBySideWithTheirFieldsInside) {
    DetailText detail;
    Sink sink(&detail);
    {
        const auto udp = sink.Protocol({0, 8}, "UDP");
        sink.Field({0, 2}, "Source port", 5060);
        {
            const auto group = sink.Group({2, 2}, "Ports");
            sink.Field({2, 2}, "Destination port", 5061);
        }
    }
    {
        const auto sip = sink.ApplicationProtocol({8, 0}, "SIP");
        sink.Line({8, 10}, "INVITE");
    }
    EXPECT_THAT(Lines(detail.Render()),
                ElementsAre("<0, 8, 1>|  ---- packet: UDP ----", "<0, 2, 1>|  Source port: 5060\xF8",
                            "<2, 2, 2>|  Ports", "<2, 2, 2>|  Destination port: 5061",
                            "<4, 0, 2>|  ---- end of group ----", "<8, 0, 1>|  ---- end of packet: UDP ----",
                            "<8, a, 2>|  ---- packet: SIP ----", "<8, a, 2>|  INVITE\xF8\xFE",
                            "<12, 0, 2>|  ---- end of packet: SIP ----"));
    EXPECT_EQ(detail.NextLayer(), 3u);
}

TEST(DetailText, AFaultIsMarkedOnItsLineAndOnEveryHeadingAroundIt) {
    DetailText detail;
    Sink sink(&detail);
    {
        const auto rtp = sink.ApplicationProtocol({0, 12}, "RTP");
        const auto group = sink.Group({0, 4}, "Header extension");
        sink.Malformed({2, 2}, "The header extension is cut short");
    }
    const std::vector<std::string> lines = Lines(detail.Render());
    EXPECT_TRUE(sink.IsMalformed());
    EXPECT_EQ(lines[0], "<0, c, 1>|  ---- packet: RTP ----\xF5");
    EXPECT_EQ(lines[1], "<0, 4, 2>|  Header extension\xF8\xFE\xF5");
    EXPECT_EQ(lines[2], "<2, 2, 2>|  The header extension is cut short\xF5");
}

TEST(DetailText, CapturedTextIsWrittenLiterallyAndPrintably) {
    struct LiteralCase {
        std::string_view captured;
        std::string_view line;
    };
    const LiteralCase cases[] = {
        {"no space left", "Subject: no space left\xF4"},
        {"the end of it", "Subject: the end of it\xF4"},
        {"---- packet: fake ----", "Subject: ---- packet: fake ----\xF4"},
        {"plain", "Subject: plain"},
        {std::string_view("a\0b\x01\xFE\xF5z", 7), "Subject: a.b...z"},
    };
    for (const LiteralCase& row : cases) {
        DetailText detail;
        Sink sink(&detail);
        sink.Field({0, 1}, "Subject", row.captured);
        EXPECT_EQ(Lines(detail.Render()).at(0), "<0, 1, 0>|  " + std::string(row.line));
    }
}

TEST(DetailText, ANormalDecodeFormatsNoText) {
    Sink sink;
    EXPECT_FALSE(sink.WantsDetail());
    const auto heading = sink.ApplicationProtocol({0, 1}, "SIP");
    sink.Line({0, 1}, "INVITE");
    sink.Malformed({0, 1}, "bad");
    EXPECT_TRUE(sink.IsMalformed());
}

TEST(DetailText, SipTextThatLooksLikeAnInstructionStaysOnItsLine) {
    test::DecodedFrames frames;
    test::SipDialog dialog;
    const std::string message = dialog.Request("MESSAGE").insert(
        dialog.Request("MESSAGE").find("Content-Length"), "Subject: end of space\r\n");
    const test::Decoded decoded =
        frames.Decode(test::UdpFrame({"10.0.0.1", 5060}, {"10.0.0.2", 5060}, message)).front();
    const std::string text = decoded.Describe();
    EXPECT_THAT(text, HasSubstr("|  Subject: end of space\xF4\n"));
    // The only lines that end a level are those of the decoder.
    int ends = 0;
    for (const std::string& line : Lines(text)) {
        ends += line.find("end of") != std::string::npos && line.find('\xF4') == std::string::npos;
    }
    EXPECT_EQ(ends, 6);
}

}  // namespace
}  // namespace tamsor::decode
