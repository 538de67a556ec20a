// Builds MEGACO messages in the binary encoding (BER), for the same conversations that tests write as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/support/packets/network_packets.h"

namespace tamsor::test {

inline constexpr std::uint32_t kMegacoChooseContext = 0xFFFFFFFE;

struct BinaryMegacoCommand {
    // The tag of the alternative in Command and in CommandReply: 0 Add, 1 Move, 2 Modify, 3 Subtract,
    // 5 AuditValue, 6 Notify, 7 ServiceChange.
    std::uint32_t kind = 0;
    Packet terminationId = {0x01};
    // A request's local session description, as its lines without the letter: "IN IP4 10.0.0.7" for c.
    std::string_view connection = {};
    std::string_view media = {};
    // An attribute line behind the media line, "rtpmap:96 G726-32/8000".
    std::string_view attribute = {};
};

struct BinaryMegacoAction {
    std::uint32_t context = kMegacoChooseContext;
    std::vector<BinaryMegacoCommand> commands = {BinaryMegacoCommand{}};
    // An error descriptor of a reply's context.
    std::optional<std::uint32_t> errorCode = std::nullopt;
};

// A message from 10.0.0.1:2945 with one transaction request or reply.
Packet BinaryMegacoRequest(std::uint32_t transaction, const std::vector<BinaryMegacoAction>& actions);
Packet BinaryMegacoReply(std::uint32_t transaction, const std::vector<BinaryMegacoAction>& actions);

}  // namespace tamsor::test
