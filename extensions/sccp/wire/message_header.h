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
inline constexpr std::size_t kMessageHeaderSize = 12;

// The type word is the protocol version of the header. Versions 3.0.3 and 4.0.1, which the catalogue
// describes, leave it 0; newer phones announce 10, 11 and 15 up, most of today's 17 and above, and lay
// several messages out differently.
inline constexpr std::uint32_t kDescribedHeaderVersion = 0;
inline constexpr std::uint32_t kFirstNewerHeaderVersion = 10;
// No version so far needs more than a byte: a larger word is taken for no header at all.
inline constexpr std::uint32_t kLastPlausibleHeaderVersion = 0xFF;

struct MessageHeader {
    // Of the whole message, which may be more than was captured.
    std::size_t size;
    std::uint32_t version;
    SccpMessageId id;
};

// Nothing when the header is cut or its length is not plausible.
std::optional<MessageHeader> ReadMessageHeader(std::span<const std::uint8_t> data,
                                               std::uint32_t maximumLength);

// Whether a header version is one that a phone may announce.
bool IsPlausibleHeaderVersion(std::uint32_t version);

}  // namespace tamsor::sccp
