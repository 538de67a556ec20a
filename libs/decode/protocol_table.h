#pragma once

#include <cstddef>
#include <string_view>

#include "libs/decode/byte_cursor.h"
#include "libs/decode/context.h"
#include "libs/decode/port_protocol.h"

// The protocols that the library knows. To add one, write its parser in a file of its own and give
// it a row in protocol_table.cpp.
namespace tamsor::decode {

// What stands at the front of a TCP stream.
struct Framing {
    enum class Kind { Message, Incomplete, Garbage, Unsure };

    // A whole message of `length` bytes, then `separator` bytes that belong to no message.
    static Framing Message(std::size_t length, std::size_t separator = 0) {
        return {Kind::Message, length, separator};
    }
    // The start of a message; asking again is pointless before the stream holds `needed` bytes.
    static Framing Incomplete(std::size_t needed = 0) { return {Kind::Incomplete, needed, 0}; }
    // `length` bytes that start no message, as when a capture begins in the middle of one.
    static Framing Garbage(std::size_t length) { return {Kind::Garbage, length, 0}; }
    // Bytes that start no message, but behind which one may resume; too few follow to tell, and asking
    // again is pointless before the stream holds `needed` bytes.
    static Framing Unsure(std::size_t needed) { return {Kind::Unsure, needed, 0}; }

    Kind kind;
    std::size_t length;
    std::size_t separator;
};

// Takes one message apart: records the protocol's id and then its fields, adds to the summary, and
// writes the decode lines. Must cope with any bytes at all.
using Parser = void (*)(Context& context, ByteCursor message);

// Finds the first message of a stream that is not empty. The first `scanned` bytes were found
// incomplete before, so a search for a terminator need not start over.
using Framer = Framing (*)(Bytes stream, std::size_t scanned);

// A protocol above UDP or TCP.
struct ApplicationProtocol {
    PortProtocolId id;
    // The link-type name of its follow-up frames: at most 15 characters.
    std::string_view name;
    Parser parse;
    // Without it, every TCP segment is taken for one message.
    Framer frame = nullptr;
    // A datagram on the protocol's port that this refuses is offered to the other protocols, unless the
    // port is one that signalling announced for this protocol alone.
    bool (*acceptsDatagram)(Bytes datagram) = nullptr;
    // Even a message that lies whole in its segment becomes a follow-up.
    bool followUpsOnly = false;
};

// What a frame starts with, by its link-type name.
struct LinkType {
    std::string_view name;
    Parser parse;
};

const ApplicationProtocol* FindApplicationProtocol(PortProtocolId id);
const LinkType* FindLinkType(std::string_view name);

}  // namespace tamsor::decode
