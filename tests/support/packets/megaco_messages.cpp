#include "tests/support/packets/megaco_messages.h"

namespace tamsor::test {
namespace {

constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kOctetString = 0x04;
constexpr std::uint8_t kIa5String = 0x16;
constexpr std::uint32_t kSdpConnection = 0xB008;
constexpr std::uint32_t kSdpAttribute = 0xB00C;
constexpr std::uint32_t kSdpMedia = 0xB00F;

Packet Element(std::uint8_t tag, const Packet& content) {
    PacketWriter writer;
    writer.U8(tag);
    if (content.size() < 0x80) {
        writer.U8(static_cast<std::uint32_t>(content.size()));
    } else {
        writer.U8(0x82).U16(static_cast<std::uint32_t>(content.size()));
    }
    writer.Add(content);
    return writer.Get();
}

// A constructed element of context tag `tag`.
Packet Constructed(std::uint32_t tag, std::initializer_list<Packet> parts) {
    Packet content;
    for (const Packet& part : parts) {
        content.insert(content.end(), part.begin(), part.end());
    }
    return Element(static_cast<std::uint8_t>(0xA0 | tag), content);
}

Packet Sequence(const std::vector<Packet>& parts) {
    Packet content;
    for (const Packet& part : parts) {
        content.insert(content.end(), part.begin(), part.end());
    }
    return Element(kSequence, content);
}

Packet List(std::uint32_t tag, const std::vector<Packet>& parts) {
    Packet content;
    for (const Packet& part : parts) {
        content.insert(content.end(), part.begin(), part.end());
    }
    return Element(static_cast<std::uint8_t>(0xA0 | tag), content);
}

// The shortest two's complement form of a number without sign.
Packet Integer(std::uint32_t tag, std::uint32_t value) {
    Packet bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!bytes.empty() || (value >> shift) != 0 || shift == 0) {
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    if (bytes.front() & 0x80) {
        bytes.insert(bytes.begin(), 0);
    }
    return Element(static_cast<std::uint8_t>(0x80 | tag), bytes);
}

Packet Octets(std::uint32_t tag, const Packet& bytes) {
    return Element(static_cast<std::uint8_t>(0x80 | tag), bytes);
}

Packet Text(std::string_view text) {
    return Packet(text.begin(), text.end());
}

Packet Property(std::uint32_t name, std::string_view value) {
    return Sequence(
        {Octets(0, {0x00, 0x00, static_cast<std::uint8_t>(name >> 8), static_cast<std::uint8_t>(name)}),
         // The value is the BER of the property's own type, an IA5String here.
         List(1, {Element(kOctetString, Element(kIa5String, Text(value)))})});
}

constexpr std::uint32_t kAuditValue = 5;

Packet TerminationList(const BinaryMegacoCommand& command) {
    return List(0, {Sequence({List(0, {}), Octets(1, command.terminationId)})});
}

Packet CommandRequest(const BinaryMegacoCommand& command) {
    // An audit names one termination, and says what it asks for (here nothing but the termination).
    std::vector<Packet> parts = {command.kind == kAuditValue
                                     ? Constructed(0, {List(0, {}), Octets(1, command.terminationId)})
                                     : TerminationList(command)};
    if (command.kind == kAuditValue) {
        parts.push_back(Constructed(1, {}));
    }
    if (!command.media.empty()) {
        std::vector<Packet> lines = {Property(kSdpConnection, command.connection),
                                     Property(kSdpMedia, command.media)};
        if (!command.attribute.empty()) {
            lines.push_back(Property(kSdpAttribute, command.attribute));
        }
        const Packet group = Sequence(lines);
        // descriptors { mediaDescriptor { streams { oneStream { localDescriptor { propGrps { group } } } } }
        // }
        parts.push_back(Constructed(
            1, {Constructed(0, {Constructed(1, {Constructed(0, {Constructed(1, {List(0, {group})})})})})}));
    }
    return Sequence({Constructed(0, {List(command.kind, parts)})});
}

Packet CommandReply(const BinaryMegacoCommand& command) {
    return List(command.kind, {TerminationList(command)});
}

Packet Message(const Packet& transaction) {
    const Packet mid = Constructed(1, {Constructed(0, {Octets(0, {10, 0, 0, 1}), Integer(1, 2945)})});
    const Packet body = Constructed(2, {List(1, {transaction})});
    return Sequence({Constructed(1, {Integer(0, 3), mid, body})});
}

}  // namespace

Packet BinaryMegacoRequest(std::uint32_t transaction, const std::vector<BinaryMegacoAction>& actions) {
    std::vector<Packet> requests;
    for (const BinaryMegacoAction& action : actions) {
        std::vector<Packet> commands;
        for (const BinaryMegacoCommand& command : action.commands) {
            commands.push_back(CommandRequest(command));
        }
        requests.push_back(Sequence({Integer(0, action.context), List(3, commands)}));
    }
    return Message(Constructed(0, {Integer(0, transaction), List(1, requests)}));
}

Packet BinaryMegacoReply(std::uint32_t transaction, const std::vector<BinaryMegacoAction>& actions) {
    std::vector<Packet> replies;
    for (const BinaryMegacoAction& action : actions) {
        std::vector<Packet> commands;
        for (const BinaryMegacoCommand& command : action.commands) {
            commands.push_back(CommandReply(command));
        }
        std::vector<Packet> parts = {Integer(0, action.context)};
        if (action.errorCode) {
            parts.push_back(Constructed(1, {Integer(0, *action.errorCode), Octets(1, Text("Error"))}));
        }
        parts.push_back(List(3, commands));
        replies.push_back(Sequence(parts));
    }
    return Message(Constructed(2, {Integer(0, transaction), Constructed(2, {List(1, replies)})}));
}

}  // namespace tamsor::test
