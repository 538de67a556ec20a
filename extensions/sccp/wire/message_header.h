// The twelve bytes that open every message: its length, a type word and its id, all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "extensions/sccp/sccp_types.h"

namespace tamsor::sccp {

// The length and the type word, which the length does not count.
inline constexpr std::uint32_t kPrefixSize = 8;

struct MessageHeader {
    // Of the whole message, which may be more than was captured.
    std::size_t size;
    SccpMessageId id;
};

// Nothing when the header is cut or its length is not plausible.
std::optional<MessageHeader> ReadMessageHeader(std::span<const std::uint8_t> data,
                                               std::uint32_t maximumLength);

}  // namespace tamsor::sccp
